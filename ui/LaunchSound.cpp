/*
 * Carries a command-line request into the window in two steps, reading and then applying. Reading
 * checks the whole sound file without touching a frame, so a bad line throws before any control
 * changes. Applying stores each value as read, while its slider shows a whole position.
 */
#include "LaunchSound.h"

#include "ParameterTable.h"
#include "SettingsFile.h"
#include "SynthFrame.h"
#include "UsageError.h"

#include <algorithm>
#include <cmath>

LaunchSound LaunchSound::read(const LaunchRequest& request) {
    LaunchSound sound;
    sound.deviceName = request.deviceName;
    if (request.soundFile.empty()) return sound;
    std::vector<SettingsFileLine> lines;
    try {
        lines = SettingsFile::read(request.soundFile);
    } catch (const UsageError&) {
        throw UsageError("cannot read the sound file '" + request.soundFile + "'");
    }
    for (const SettingsFileLine& line : lines) {
        try {
            const Setting setting = Setting::parse(line.text);
            if (setting.frame != 0) {
                // Thrown inside the try so that the handler below puts the file and line number in
                // front, as it does for a parse failure.
                throw UsageError("a sound holds no changes at later frames");
            }
            sound.settings.push_back(setting);
        } catch (const UsageError& error) {
            throw UsageError(request.soundFile + ":" + std::to_string(line.number) + ": " +
                             error.what());
        }
    }
    return sound;
}

int LaunchSound::sliderPositionFor(std::size_t index, float value) {
    const ParameterInfo& info = parameterTable[index];
    if (value == startupValue(index)) return info.initialPosition;
    // With a sliderScale of 0.01, a value of 0.256 gives 25.6 and rounds to 26. Clamping before
    // the cast keeps a huge value from overflowing int.
    const double position = std::round(static_cast<double>(value) / info.sliderScale);
    return static_cast<int>(std::clamp(position, 0.0, static_cast<double>(sliderTopPosition)));
}

void LaunchSound::applyTo(SynthFrame& frame) const {
    // A window without the audio library has no controls to set.
    if (frame.sliderAt(0) == nullptr) return;
    for (const Setting& setting : settings) {
        frame.setParameterValue(setting.index, setting.value);
        frame.sliderAt(setting.index)->SetValue(sliderPositionFor(setting.index, setting.value));
    }
    wxListBox* devices = frame.outputDeviceList();
    if (devices == nullptr || deviceName.empty()) return;
    // The match is case-sensitive; when no row has the name, the selection stays as it was.
    const int row = devices->FindString(wxString::FromUTF8(deviceName), true);
    if (row != wxNOT_FOUND) devices->SetSelection(row);
}
