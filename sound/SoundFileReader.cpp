/*
 * Loads a sound from disk in two layers: readSoundLines reads the whole text and has it parsed,
 * and readSoundFile accepts the result only if each setting holds from frame 0. Refusals by the
 * file, the parser or the frame check leave as a SoundFileError with path, line and reason.
 */
#include "sound/SoundFileReader.h"

#include "files/SmallFile.h"

SoundFileError::SoundFileError(const SoundProblem& problem, int systemError)
    : std::runtime_error(problem.located()), problem(problem), error(systemError) {}

std::vector<SoundLine> readSoundLines(const std::string& path, SoundSource source) {
    std::string text;
    try {
        text = readSmallFile(path, {soundFileLimit, source == SoundSource::RegularFile});
    } catch (const SmallFileRefused& refused) {
        throw SoundFileError({path, 0, refused.what()}, refused.error());
    }
    SoundText sound = parseSoundText(text, path);
    if (!sound.problems.empty()) throw SoundFileError(sound.problems.front());
    // A member of a local object is not moved implicitly on return; without std::move the vector
    // would be copied.
    return std::move(sound.settings);
}

std::vector<Setting> readSoundFile(const std::string& path) {
    std::vector<Setting> settings;
    for (const SoundLine& line : readSoundLines(path, SoundSource::RegularFile)) {
        if (line.setting.frame > 0) {
            throw SoundFileError({path, line.line,
                                  "setting '" + line.text +
                                      "': the window plays a sound from its start, so a setting "
                                      "from frame " +
                                      std::to_string(line.setting.frame) +
                                      " on has no meaning there (synth-render plays it)"});
        }
        settings.push_back(line.setting);
    }
    return settings;
}
