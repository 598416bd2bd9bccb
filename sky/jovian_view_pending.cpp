// Temporary body until the Jupiter view lands: the reading stays as it is.
#include "sky/jovian_view.h"

namespace hud {

void updateJovianView(Instrument&, const Place&, Seconds1601) {}

}  // namespace hud
