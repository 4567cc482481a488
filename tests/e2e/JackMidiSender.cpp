// A JACK client that plays a MIDI controller for the end-to-end runs and the latency
// measurement, and records what a program plays into JACK.
//
//   jack-midi-sender [--record SECONDS]  < commands
//
// Commands, one a line, run in order:
//   connect PORT               waits up to 10 s for PORT and connects our MIDI output to it
//   record-from PREFIX         waits up to 10 s for two audio outputs whose names start with
//                              PREFIX and connects them to our inputs (left, right)
//   cc CHANNEL CONTROLLER VALUE  sends a control change (channel 1-16) and waits until it left
//   bytes HEX...               sends one event of up to 7 bytes as they are (for example a
//                              system-exclusive message cut off: F0 01 02 03), waits until it
//                              left and prints "sent" and the bytes as given
//   sleep MILLISECONDS
//   flood RATE SECONDS         sends RATE control changes a second for SECONDS, cycling over
//                              the 34 default controllers, channels and values
//   latency COUNT MILLISECONDS sends CC 14 on channel 1 COUNT times, 127 and 0 by turns, one
//                              every MILLISECONDS, and measures each time from the cycle that
//                              carried it to the first recorded frame that answers it (sound
//                              for 127, lasting silence for 0); prints each and the median and
//                              the worst
//   play FILE                  sends the events of FILE, one a line "FRAME HEX...", FRAME counted
//                              from the first frame of the next cycle (the play's start), each in
//                              the cycle and at the frame in it that FRAME falls on; prints the
//                              recorded frame the play started at
//   save-midi FILE             writes the events of the last play as a Standard MIDI File
//                              (format 0) whose ticks are frames at the server's rate, for
//                              synth-render --midi: the same events at the same frames
//   notes-latency COUNT MILLISECONDS  as latency, with note 69 on (velocity 127) and off by turns
//                              on channel 1: the answer to a note-on is its first sounding frame
//                              (a note starts at phase 0: its very first frame is silent)
//   save FILE                  writes what was recorded, float32 stereo interleaved, and
//                              FILE.cycles, the recorder's log of every cycle it recorded: a
//                              header "buffer-size N rate R", then per cycle one line
//                              "FRAME TIME FRAMES XRUNS": the recorded frame the cycle began
//                              at, the server's frame time of the cycle (jack_last_frame_time),
//                              the frames recorded, and the server's xruns reported so far.
//                              Where the frame time did not follow on from the cycle before,
//                              the server went on without this client (cycles it missed under
//                              load) or it read the time late; capture-check accepts frames
//                              left out of the recording only there
// Prints one line per finished step; exits 1 when a step fails, 2 on a bad command.
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One queued event: its length, then up to seven bytes.
constexpr std::size_t messageBytes = 8;
constexpr std::size_t queueBytes = 1 << 18;
// Frames at the start of a stretch of silence that count as "the sound stopped": a 220 Hz
// sine crosses zero at single frames, never for this long.
constexpr std::size_t silentRun = 64;

jack_client_t* client = nullptr;
jack_port_t* midiOut = nullptr;
jack_port_t* audioIn[2] = {nullptr, nullptr};
jack_ringbuffer_t* queue = nullptr;

// Recording: interleaved stereo from the first cycle on, preallocated.
std::vector<float> recording;
std::atomic<std::size_t> recordedFrames{0};
// Messages that have left, and the recorded frame at which the cycle that carried the last one
// began.
std::atomic<std::uint64_t> sentCount{0};
std::atomic<std::size_t> lastSentFrame{0};
std::uint64_t queuedCount = 0;
// One line of the cycle log, preallocated; cycles beyond its room are counted, and the log is
// then refused as incomplete.
struct Cycle {
    std::size_t frame;
    jack_nframes_t time;
    jack_nframes_t frames;
    std::uint32_t xruns;
};
std::vector<Cycle> cycles;
std::atomic<std::size_t> cycleCount{0};
// Xruns the server reported; written by the notification thread, read in each cycle.
std::atomic<std::uint32_t> xrunCount{0};

int countXrun(void*) {
    xrunCount.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

// A play: its events in order of frame, handed to the process thread whole before it starts.
struct PlayEvent {
    std::size_t frame;
    std::vector<unsigned char> bytes;
};
std::vector<PlayEvent> playEvents;
std::atomic<bool> playWanted{false};
std::atomic<bool> playDone{false};
// Process thread only while a play runs; read by the main thread once playDone is set.
bool playing = false;
std::size_t playStart = 0;
std::size_t playNext = 0;

// Writes the play's events that fall into the cycle beginning at recorded frame cycleStart.
void playCycle(void* out, std::size_t cycleStart, jack_nframes_t frames) {
    if (!playing && playWanted.exchange(false, std::memory_order_acquire)) {
        playing = true;
        playStart = cycleStart;
        playNext = 0;
    }
    if (!playing) return;
    const std::size_t end = cycleStart - playStart + frames;
    while (playNext < playEvents.size() && playEvents[playNext].frame < end) {
        const PlayEvent& event = playEvents[playNext];
        const auto at = static_cast<jack_nframes_t>(event.frame - (cycleStart - playStart));
        if (jack_midi_event_write(out, at, event.bytes.data(), event.bytes.size()) != 0) break;
        ++playNext;
    }
    if (playNext == playEvents.size()) {
        playing = false;
        playDone.store(true, std::memory_order_release);
    }
}

int process(jack_nframes_t frames, void*) {
    void* out = jack_port_get_buffer(midiOut, frames);
    jack_midi_clear_buffer(out);
    const std::size_t cycleStart = recordedFrames.load(std::memory_order_relaxed);
    std::uint64_t sent = 0;
    unsigned char message[messageBytes];
    while (jack_ringbuffer_read_space(queue) >= messageBytes) {
        jack_ringbuffer_peek(queue, reinterpret_cast<char*>(message), messageBytes);
        if (jack_midi_event_write(out, 0, message + 1, message[0]) != 0) break; // full: next cycle
        jack_ringbuffer_read_advance(queue, messageBytes);
        ++sent;
    }
    if (sent > 0) {
        lastSentFrame.store(cycleStart, std::memory_order_relaxed);
        sentCount.fetch_add(sent, std::memory_order_release);
    }
    playCycle(out, cycleStart, frames);
    const std::size_t room = recording.size() / 2 - cycleStart;
    const std::size_t kept = std::min<std::size_t>(frames, room);
    if (kept > 0) {
        const std::size_t at = cycleCount.load(std::memory_order_relaxed);
        if (at < cycles.size()) {
            cycles[at] = {cycleStart, jack_last_frame_time(client),
                          static_cast<jack_nframes_t>(kept),
                          xrunCount.load(std::memory_order_relaxed)};
        }
        cycleCount.store(at + 1, std::memory_order_release);
    }
    const auto* left = static_cast<const float*>(jack_port_get_buffer(audioIn[0], frames));
    const auto* right = static_cast<const float*>(jack_port_get_buffer(audioIn[1], frames));
    for (std::size_t i = 0; i < kept; ++i) {
        recording[2 * (cycleStart + i)] = left[i];
        recording[2 * (cycleStart + i) + 1] = right[i];
    }
    recordedFrames.store(cycleStart + kept, std::memory_order_release);
    return 0;
}

[[noreturn]] void fail(const std::string& message, int status = 1) {
    std::fflush(stdout);
    std::fprintf(stderr, "jack-midi-sender: %s\n", message.c_str());
    // The process thread uses the recording: it stops before anything is torn down.
    if (client != nullptr) jack_client_close(client);
    std::_Exit(status);
}

void queueEvent(const std::vector<unsigned char>& bytes) {
    unsigned char message[messageBytes] = {};
    message[0] = static_cast<unsigned char>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), message + 1);
    while (jack_ringbuffer_write_space(queue) < messageBytes)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    jack_ringbuffer_write(queue, reinterpret_cast<const char*>(message), messageBytes);
    ++queuedCount;
}

void queueMessage(int channel, int controller, int value) {
    queueEvent({static_cast<unsigned char>(0xB0 | ((channel - 1) & 0x0F)),
                static_cast<unsigned char>(controller & 0x7F),
                static_cast<unsigned char>(value & 0x7F)});
}

void waitSent() {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (sentCount.load(std::memory_order_acquire) < queuedCount) {
        if (Clock::now() > deadline) fail("messages did not leave within 10 s");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

std::vector<std::string> portsNamed(const std::string& prefix, unsigned long flags) {
    std::vector<std::string> names;
    const char** ports = jack_get_ports(client, nullptr, nullptr, flags);
    if (ports == nullptr) return names;
    for (const char** p = ports; *p != nullptr; ++p) {
        if (std::string(*p).rfind(prefix, 0) == 0) names.emplace_back(*p);
    }
    jack_free(ports);
    return names;
}

void connectMidi(const std::string& port) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (portsNamed(port, JackPortIsInput).empty()) {
        if (Clock::now() > deadline) fail("no port " + port + " within 10 s");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (jack_connect(client, jack_port_name(midiOut), port.c_str()) != 0) {
        fail("cannot connect to " + port);
    }
    std::printf("connected %s\n", port.c_str());
}

void recordFrom(const std::string& prefix) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::vector<std::string> outputs;
    while ((outputs = portsNamed(prefix, JackPortIsOutput | 0)).size() < 2 ||
           jack_port_by_name(client, outputs[0].c_str()) == nullptr ||
           std::string(jack_port_type(jack_port_by_name(client, outputs[0].c_str()))) !=
               JACK_DEFAULT_AUDIO_TYPE) {
        if (Clock::now() > deadline) fail("no two audio outputs named " + prefix + "* in 10 s");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (int i = 0; i < 2; ++i) {
        if (jack_connect(client, outputs[i].c_str(), jack_port_name(audioIn[i])) != 0) {
            fail("cannot connect " + outputs[i]);
        }
    }
    std::printf("recording %s %s\n", outputs[0].c_str(), outputs[1].c_str());
}

void flood(double rate, double seconds) {
    // Every default controller (14-31, 102-117) in turn, on every channel, with changing values.
    const auto start = Clock::now();
    const auto total = static_cast<std::uint64_t>(rate * seconds);
    for (std::uint64_t k = 0; k < total; ++k) {
        const int slot = static_cast<int>(k % 34);
        const int controller = slot < 18 ? 14 + slot : 102 + slot - 18;
        queueMessage(static_cast<int>(k % 16) + 1, controller, static_cast<int>((k * 37) % 128));
        const auto due = start + std::chrono::duration<double>(static_cast<double>(k + 1) / rate);
        if (k % 10 == 9) std::this_thread::sleep_until(due);
    }
    waitSent();
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("flood: %llu messages in %.2f s\n", static_cast<unsigned long long>(total), took);
}

bool sounding(std::size_t frame) {
    return recording[2 * frame] != 0.0f || recording[2 * frame + 1] != 0.0f;
}

// First recorded frame at or after `from` that answers: sound, or the start of lasting silence.
// Waits for the recording to reach it, up to `limit` frames.
std::size_t answerFrame(std::size_t from, bool wantSound, std::size_t limit) {
    std::size_t frame = from;
    std::size_t quiet = 0;
    while (frame < from + limit) {
        const std::size_t have = recordedFrames.load(std::memory_order_acquire);
        if (frame >= have) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (wantSound) {
            if (sounding(frame)) return frame;
        } else {
            quiet = sounding(frame) ? 0 : quiet + 1;
            if (quiet == silentRun) return frame + 1 - silentRun;
        }
        ++frame;
    }
    fail("no answer within " + std::to_string(limit) + " frames of the message at frame " +
         std::to_string(from));
}

void latency(int count, int milliseconds, bool notes) {
    const double rate = jack_get_sample_rate(client);
    std::vector<double> delays;
    for (int i = 0; i < count; ++i) {
        const bool on = i % 2 == 0;
        if (notes) {
            queueEvent({static_cast<unsigned char>(on ? 0x90 : 0x80), 69,
                        static_cast<unsigned char>(on ? 127 : 0)});
        } else {
            queueMessage(1, 14, on ? 127 : 0);
        }
        waitSent();
        const std::size_t sentAt = lastSentFrame.load(std::memory_order_relaxed);
        // Five seconds: a machine busy with other work may hold the window back that long, and
        // the measurement should show it rather than stop.
        const std::size_t answer = answerFrame(sentAt, on, static_cast<std::size_t>(5 * rate));
        const double ms = 1000.0 * static_cast<double>(answer - sentAt) / rate;
        delays.push_back(ms);
        if (notes) {
            std::printf("message %d (note 69 %s): %.2f ms (%zu frames)\n", i + 1,
                        on ? "on" : "off", ms, answer - sentAt);
        } else {
            std::printf("message %d (CC 14 = %d): %.2f ms\n", i + 1, on ? 127 : 0, ms);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    std::vector<double> sorted = delays;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.size() % 2 == 1
                              ? sorted[sorted.size() / 2]
                              : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
    std::printf("latency over %d messages: median %.2f ms, worst %.2f ms, best %.2f ms\n", count,
                median, sorted.back(), sorted.front());
}

void play(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    std::vector<PlayEvent> events;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        PlayEvent event{};
        if (!(words >> event.frame)) continue;
        unsigned int byte = 0;
        while (words >> std::hex >> byte)
            event.bytes.push_back(static_cast<unsigned char>(byte));
        if (event.bytes.empty() || event.bytes.size() > 3 ||
            (!events.empty() && event.frame < events.back().frame)) {
            fail("bad play line: " + line, 2);
        }
        events.push_back(event);
    }
    if (events.empty()) fail("nothing to play in " + path, 2);
    playEvents = std::move(events);
    playDone.store(false);
    playWanted.store(true, std::memory_order_release);
    const double rate = jack_get_sample_rate(client);
    const auto deadline = Clock::now() + std::chrono::duration<double>(
                                            static_cast<double>(playEvents.back().frame) / rate + 10);
    while (!playDone.load(std::memory_order_acquire)) {
        if (Clock::now() > deadline) fail("the play did not end in time");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("played %zu events from recorded frame %zu\n", playEvents.size(), playStart);
}

void putVariable(std::string& bytes, std::size_t value) {
    char groups[10];
    int count = 0;
    do {
        groups[count++] = static_cast<char>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1)
        bytes.push_back(static_cast<char>(groups[--count] | 0x80));
    bytes.push_back(groups[0]);
}

void putBig(std::string& bytes, std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void saveMidi(const std::string& path) {
    const auto rate = static_cast<std::uint32_t>(jack_get_sample_rate(client));
    // A quarter note of 10 ms in rate / 100 ticks: a tick is one frame.
    if (rate % 100 != 0 || rate / 100 > 0x7FFF) fail("no tick of one frame at this rate");
    std::string track;
    putVariable(track, 0);
    track += std::string("\xFF\x51\x03", 3);
    putBig(track, 10000, 3);
    std::size_t last = 0;
    for (const PlayEvent& event : playEvents) {
        putVariable(track, event.frame - last);
        last = event.frame;
        track.append(event.bytes.begin(), event.bytes.end());
    }
    putVariable(track, 0);
    track += std::string("\xFF\x2F\x00", 3);
    std::string file = "MThd";
    putBig(file, 6, 4);
    putBig(file, 0, 2);
    putBig(file, 1, 2);
    putBig(file, rate / 100, 2);
    file += "MTrk";
    putBig(file, static_cast<std::uint32_t>(track.size()), 4);
    file += track;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out) fail("cannot write " + path);
    std::printf("saved %zu events to %s\n", playEvents.size(), path.c_str());
}

void save(const std::string& path) {
    const std::size_t frames = recordedFrames.load(std::memory_order_acquire);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(recording.data()),
              static_cast<std::streamsize>(frames * 2 * sizeof(float)));
    if (!out) fail("cannot write " + path);
    std::printf("saved %zu frames to %s\n", frames, path.c_str());
    const std::size_t count = cycleCount.load(std::memory_order_acquire);
    if (count > cycles.size()) {
        fail("the cycle log had room for " + std::to_string(cycles.size()) + " of " +
             std::to_string(count) + " cycles");
    }
    std::ofstream log(path + ".cycles", std::ios::trunc);
    log << "buffer-size " << jack_get_buffer_size(client) << " rate "
        << jack_get_sample_rate(client) << '\n';
    std::size_t jumps = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Cycle& c = cycles[i];
        if (c.frame >= frames) break;
        log << c.frame << ' ' << c.time << ' ' << c.frames << ' ' << c.xruns << '\n';
        // The frame time wraps: the difference is taken as JACK's own arithmetic does.
        const auto jump =
            i == 0 ? 0 : static_cast<std::int32_t>(c.time - cycles[i - 1].time - cycles[i - 1].frames);
        if (jump != 0) {
            ++jumps;
            std::printf("frame time off by %d frames at recorded frame %zu\n", jump, c.frame);
        }
    }
    if (!log) fail("cannot write " + path + ".cycles");
    std::printf("logged %zu cycles of %u frames; %zu frame time jumps, %u xruns\n", count,
                static_cast<unsigned>(jack_get_buffer_size(client)), jumps,
                xrunCount.load(std::memory_order_relaxed));
}

} // namespace

int main(int argc, char** argv) {
    double recordSeconds = 60;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--record") == 0 && i + 1 < argc) {
            recordSeconds = std::atof(argv[++i]);
        } else {
            fail("usage: jack-midi-sender [--record SECONDS] < commands", 2);
        }
    }
    jack_status_t status{};
    client = jack_client_open("e2e-midi-sender", JackNoStartServer, &status);
    if (client == nullptr) fail("no JACK server");
    const auto recordFrames =
        static_cast<std::size_t>(recordSeconds * jack_get_sample_rate(client));
    recording.assign(recordFrames * 2, 0.0f);
    // Room for cycles down to 16 frames, and the short ones at the ends.
    cycles.resize(recordFrames / 16 + 16);
    queue = jack_ringbuffer_create(queueBytes);
    midiOut = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    audioIn[0] = jack_port_register(client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    audioIn[1] = jack_port_register(client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (midiOut == nullptr || audioIn[0] == nullptr || audioIn[1] == nullptr) {
        fail("cannot register ports");
    }
    jack_set_process_callback(client, process, nullptr);
    jack_set_xrun_callback(client, countXrun, nullptr);
    if (jack_activate(client) != 0) fail("cannot activate");

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        if (!(words >> command) || command[0] == '#') continue;
        // Port names may hold spaces: the rest of the line is the name.
        std::string rest;
        std::getline(words >> std::ws, rest);
        std::istringstream args(rest);
        if (command == "connect") {
            connectMidi(rest);
        } else if (command == "record-from") {
            recordFrom(rest);
        } else if (command == "cc") {
            int channel = 0, controller = 0, value = 0;
            if (!(args >> channel >> controller >> value)) fail("bad line: " + line, 2);
            queueMessage(channel, controller, value);
            waitSent();
        } else if (command == "bytes") {
            std::vector<unsigned char> bytes;
            unsigned int byte = 0;
            bool fits = true;
            while (args >> std::hex >> byte) {
                fits = fits && byte <= 0xFF;
                bytes.push_back(static_cast<unsigned char>(byte));
            }
            if (bytes.empty() || bytes.size() >= messageBytes || !fits) {
                fail("bad line: " + line, 2);
            }
            queueEvent(bytes);
            waitSent();
            std::printf("sent %s\n", rest.c_str());
        } else if (command == "sleep") {
            int ms = 0;
            args >> ms;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        } else if (command == "flood") {
            double rate = 0, seconds = 0;
            if (!(args >> rate >> seconds)) fail("bad line: " + line, 2);
            flood(rate, seconds);
        } else if (command == "latency" || command == "notes-latency") {
            int count = 0, ms = 0;
            if (!(args >> count >> ms)) fail("bad line: " + line, 2);
            latency(count, ms, command == "notes-latency");
        } else if (command == "play") {
            play(rest);
        } else if (command == "save-midi") {
            saveMidi(rest);
        } else if (command == "save") {
            save(rest);
        } else {
            fail("unknown command: " + line, 2);
        }
        std::fflush(stdout);
    }
    jack_deactivate(client);
    jack_client_close(client);
    jack_ringbuffer_free(queue);
    return 0;
}
