// Master volume and output peak of the default render endpoint (Core Audio).
#include <windows.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>

#include "telemetry/com_ptr.h"
#include "telemetry/reading_fillers.h"

namespace hud {
namespace {

// IAudioMeterInformation (only forward-declared by the toolchain's endpointvolume.h).
struct AudioMeter : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetPeakValue(float* peak) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMeteringChannelCount(UINT* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetChannelsPeakValues(UINT32 count, float* peaks) = 0;
    virtual HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD* mask) = 0;
};

const IID kAudioMeterId = {0xC02216F6, 0x8C67, 0x4B5B, {0x9D, 0x00, 0xD0, 0x08, 0xE7, 0x3E, 0x00, 0x64}};

}  // namespace

AudioLevels readAudioLevels(bool volume, bool peak) {
    AudioLevels levels;
    ComPtr<IMMDeviceEnumerator> enumerator;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                                __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(enumerator.put()))))
        return levels;
    ComPtr<IMMDevice> device;
    if (FAILED(enumerator->GetDefaultAudioEndpoint(eRender, eMultimedia, device.put())) || !device) return levels;
    if (volume) {
        ComPtr<IAudioEndpointVolume> endpoint;
        float level = 0;
        BOOL muted = FALSE;
        if (SUCCEEDED(device->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_INPROC_SERVER, nullptr,
                                       reinterpret_cast<void**>(endpoint.put()))) &&
            endpoint && SUCCEEDED(endpoint->GetMasterVolumeLevelScalar(&level)) &&
            SUCCEEDED(endpoint->GetMute(&muted))) {
            levels.haveVolume = true;
            levels.level = level;
            levels.muted = muted != FALSE;
        }
    }
    if (peak) {
        ComPtr<AudioMeter> meter;
        float value = 0;
        if (SUCCEEDED(device->Activate(kAudioMeterId, CLSCTX_INPROC_SERVER, nullptr,
                                       reinterpret_cast<void**>(meter.put()))) &&
            meter && SUCCEEDED(meter->GetPeakValue(&value))) {
            levels.havePeak = true;
            levels.peak = value;
        }
    }
    return levels;
}

}  // namespace hud
