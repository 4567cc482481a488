#include "MidiInput.h"

#include <jack/jack.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <exception>

namespace {

constexpr const char* alsaPortName = "MIDI in";
constexpr const char* jackPortName = "midi_in";
// The sequencer's device: without it ALSA has no MIDI, and asking makes RtMidi throw.
constexpr const char* sequencerDevice = "/dev/snd/seq";
// ALSA's own loopback client, present on every system; connecting it would only echo.
constexpr const char* throughClient = "Midi Through";

} // namespace

struct MidiInput::Port {
    MidiInput* owner = nullptr;
    std::unique_ptr<RtMidiIn> in;
    MidiByteParser parser;
    // RtMidi reported an error (not a warning) while the port was being opened. Its own
    // isPortOpen() cannot tell: it is false for every virtual port.
    bool failedToOpen = false;

    // RtMidi's thread: one message, as RtMidi delivers it (normally whole; parsed all the same).
    static void received(double, std::vector<unsigned char>* bytes, void* user) {
        auto* port = static_cast<Port*>(user);
        if (bytes == nullptr) return;
        for (unsigned char byte : *bytes) {
            if (const std::optional<ControlChange> change = port->parser.feed(byte)) {
                port->owner->deliver(*change);
            }
        }
    }
    // Kept instead of printed. RtMidi calls this on the opening thread while ports are being
    // opened, and later from its own threads only for warnings, which are dropped there.
    static void failed(RtMidiError::Type type, const std::string& text, void* user) {
        auto* port = static_cast<Port*>(user);
        if (port->owner->openingThread.load() != std::this_thread::get_id()) return;
        port->owner->messages.push_back(text);
        if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING) {
            port->failedToOpen = true;
        }
    }
};

bool jackServerRunning() {
    // libjack reports a missing server on stderr unless its error function is replaced, which
    // is process wide and so the program's choice, made before this is asked.
    jack_status_t status{};
    jack_client_t* client = jack_client_open("Brenlow Synth probe", JackNoStartServer, &status);
    if (client == nullptr) return false;
    jack_client_close(client);
    return true;
}

MidiInput::MidiInput(Deliver deliver) : deliver(std::move(deliver)) {}

MidiInput::~MidiInput() {
    for (const std::unique_ptr<Port>& port : ports) {
        try {
            port->in->cancelCallback();
            port->in->closePort();
        } catch (const std::exception&) {
            // Closing anyway: the object's destruction releases what is left.
        }
    }
    ports.clear();
}

void MidiInput::open() {
    openingThread = std::this_thread::get_id();
    openAlsa();
    openJack();
    openingThread = std::thread::id();
}

MidiInput::Port* MidiInput::addPort(int api) {
    auto port = std::make_unique<Port>();
    port->owner = this;
    try {
        port->in = std::make_unique<RtMidiIn>(static_cast<RtMidi::Api>(api), clientName);
        port->in->setErrorCallback(&Port::failed, port.get());
        // Set before the port opens, so that no message can arrive without it.
        port->in->setCallback(&Port::received, port.get());
    } catch (const std::exception& failure) {
        messages.emplace_back(failure.what());
        return nullptr;
    }
    ports.push_back(std::move(port));
    return ports.back().get();
}

void MidiInput::openAlsa() {
    if (access(sequencerDevice, R_OK | W_OK) != 0) return;
    bool opened = false;
    try {
        Port* listener = addPort(RtMidi::LINUX_ALSA);
        if (listener == nullptr) return;
        listener->in->openVirtualPort(alsaPortName);
        opened = !listener->failedToOpen;
        // One more input per controller present now, each connected to it. RtMidi lists the
        // readable ports of every client; ours and ALSA's loopback are not controllers.
        const unsigned int count = listener->in->getPortCount();
        std::vector<std::string> names;
        for (unsigned int i = 0; i < count; ++i)
            names.push_back(listener->in->getPortName(i));
        for (unsigned int i = 0; i < names.size(); ++i) {
            if (names[i].rfind(clientName, 0) == 0 || names[i].rfind(throughClient, 0) == 0) {
                continue;
            }
            Port* port = addPort(RtMidi::LINUX_ALSA);
            if (port == nullptr) continue;
            port->in->openPort(i, alsaPortName);
        }
    } catch (const std::exception& failure) {
        messages.emplace_back(failure.what());
    }
    if (opened) openBackEnds.emplace_back("ALSA sequencer");
}

void MidiInput::openJack() {
    if (!jackServerRunning()) return;
    try {
        Port* port = addPort(RtMidi::UNIX_JACK);
        if (port == nullptr) return;
        port->in->openVirtualPort(jackPortName);
        if (!port->failedToOpen) openBackEnds.emplace_back("JACK");
    } catch (const std::exception& failure) {
        messages.emplace_back(failure.what());
    }
}
