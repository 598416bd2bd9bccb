#pragma once
// Which drawer each part of a frame gets: pure rules, tested directly.
#include <string>

#include "core/metric.h"

namespace hud {

struct Model;
struct Config;
struct Panel;

enum class StripKind { None, Alert, NowPlaying, Sensors, Adapter, Clock, Catalogue, History, Header };

// The one strip of the default tile (the board without tile panels), the first that applies.
StripKind defaultTileStrip(const Model& model, const Config& config, const Panel& panel);
// The drawer of a strip cell of the board.
StripKind stripCellKind(const Panel& strip);
// What a strip cell's stamp records: a header's meter reading (kNoMetric when none), 22 + a history
// strip's reading, 44 caution or launch, 45 now playing, 46 sensors, 47 adapter, 48 clock,
// 44 + the catalogue reading.
int stripCode(const Panel& strip);

// The text of the empty first tile while nothing can be shown yet; empty when there is none.
std::wstring waitingText(const Model& model, const Config& config);

// Primary and accent of a catalogue tile turn to the alert colour while it alerts (Air quality excepted).
bool catalogueTileAlerts(const Model& model, Metric metric);

}  // namespace hud
