#include "midi/MidiInput.h"

#include "jack/JackCycleWatch.h"
#include "jack/JackServer.h"
#include "midi/JackMidiInput.h"
#include "midi/MidiRoute.h"

#include <alsa/asoundlib.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <exception>

namespace {

constexpr const char* alsaPortName = "MIDI in";
constexpr const char* jackPortName = "midi_in";
// The sequencer's device: without it ALSA has no MIDI, and asking makes RtMidi throw.
constexpr const char* sequencerDevice = "/dev/snd/seq";
// ALSA's own loopback client, a kernel client like the controllers' drivers.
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
            if (const std::optional<ChannelMessage> message = port->parser.next(byte)) {
                port->owner->received(*message, std::nullopt);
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

bool MidiInput::isAmong(std::string_view rtMidiName, const std::vector<std::string>& addresses) {
    for (const std::string& address : addresses) {
        const std::string suffix = " " + address;
        if (rtMidiName.size() > suffix.size() &&
            rtMidiName.substr(rtMidiName.size() - suffix.size()) == suffix) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> MidiInput::controllerAddresses() {
    // Controllers are the ports of kernel clients (the drivers of USB, PCI and serial MIDI
    // devices) that others may read from, except ALSA's own loopback, itself a kernel client.
    std::vector<std::string> addresses;
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_INPUT, 0) < 0) return addresses;
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        if (snd_seq_client_info_get_type(client) != SND_SEQ_KERNEL_CLIENT) continue;
        if (std::string_view(snd_seq_client_info_get_name(client)) == throughClient) continue;
        const int id = snd_seq_client_info_get_client(client);
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            constexpr unsigned int readable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
            if ((snd_seq_port_info_get_capability(port) & readable) != readable) continue;
            addresses.push_back(std::to_string(id) + ":" +
                                std::to_string(snd_seq_port_info_get_port(port)));
        }
    }
    snd_seq_close(seq);
    return addresses;
}

namespace {

// The time `milliseconds` from now on CLOCK_REALTIME, sem_timedwait's clock.
timespec realtimeIn(int milliseconds) {
    timespec at{};
    clock_gettime(CLOCK_REALTIME, &at);
    at.tv_sec += milliseconds / 1000;
    at.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (at.tv_nsec >= 1000000000L) {
        at.tv_sec += 1;
        at.tv_nsec -= 1000000000L;
    }
    return at;
}

} // namespace

MidiInput::MidiInput(Deliver deliver, Notify wake, Notify jackChanged)
    : deliver(std::move(deliver)), wake(std::move(wake)), jackChanged(std::move(jackChanged)) {
    sem_init(&signal, 0, 0);
}

MidiInput::~MidiInput() {
    if (helper.joinable()) {
        stopping.store(true, std::memory_order_release);
        sem_post(&signal);
        helper.join();
    }
    // A client whose server has gone is closed as the helper closes one, and waited for only a
    // while: the next client the process opens must not find it half closed, but a close that
    // never returns must not keep the window from closing.
    if (jackInput && jackInput->ended()) closeJack();
    closer.waitFor(std::chrono::milliseconds(closePatienceMilliseconds));
    jackInput.reset();
    for (const std::unique_ptr<Port>& port : ports) {
        try {
            port->in->cancelCallback();
            port->in->closePort();
        } catch (const std::exception&) {
            // Closing anyway: the object's destruction releases what is left.
        }
    }
    ports.clear();
    sem_destroy(&signal);
}

bool MidiInput::isOpen() const {
    const JackState state = jackState();
    return alsaOpen || state == JackState::Connected || state == JackState::Joined;
}

std::vector<std::string> MidiInput::backEnds() const {
    std::vector<std::string> names;
    if (alsaOpen) names.emplace_back("ALSA sequencer");
    const JackState state = jackState();
    if (state == JackState::Connected || state == JackState::Joined) names.emplace_back("JACK");
    return names;
}

void MidiInput::open() {
    openingThread = std::this_thread::get_id();
    openAlsa();
    openingThread = std::thread::id();
    helper = std::thread([this] { watch(); });
}

void MidiInput::playNotes(NoteInbox& inbox, Claims claimed, Notify began) {
    notes = &inbox;
    claims = std::move(claimed);
    notesBegan = std::move(began);
}

void MidiInput::received(const ChannelMessage& message, std::optional<std::uint32_t> frame) {
    const MidiRoute route = routeOf(
        message, [this](const ControlChange& change) { return claims && claims(change); });
    if (route == MidiRoute::sliders) {
        receivedControl({static_cast<std::uint8_t>(message.bytes[0] & 0x0F), message.bytes[1],
                         message.bytes[2]});
        return;
    }
    if (route != MidiRoute::notes || notes == nullptr) return;
    // Switched before the note is queued: the audio thread, having taken the note, reads the
    // mode it switched to.
    const bool began = startsNote(message) && notes->playMode().noteOn();
    if (frame) {
        notes->pushTimed(message.bytes, message.size, *frame);
    } else {
        notes->pushUntimed(message.bytes, message.size);
    }
    if (began) {
        notesBeganWanted.store(true, std::memory_order_release);
        sem_post(&signal);
    }
}

void MidiInput::receivedControl(const ControlChange& change) {
    if (!deliver(change)) return;
    // The first value of a burst: the helper thread passes it on. sem_post neither blocks,
    // locks nor allocates (it is even async-signal-safe), so it suits JACK's process thread.
    wakeWanted.store(true, std::memory_order_release);
    sem_post(&signal);
}

bool MidiInput::connectJack() {
    auto input = std::make_unique<JackMidiInput>(
        [this](const ChannelMessage& message, std::uint32_t frame) { received(message, frame); },
        [this] { sem_post(&signal); }, notes);
    if (!input->open(clientName, jackPortName)) return false;
    {
        const std::lock_guard<std::mutex> lock(jackPortLock);
        ownJackPort = input->fullPortName();
    }
    jackInput = std::move(input);
    return true;
}

void MidiInput::closeJack() {
    closer.close([input = std::shared_ptr<JackMidiInput>(std::move(jackInput))]() mutable {
        input.reset();
    });
}

std::string MidiInput::jackPort() const {
    const std::lock_guard<std::mutex> lock(jackPortLock);
    return ownJackPort;
}

void MidiInput::watch() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastWake{};
    Clock::time_point searchNotBefore{};
    bool firstSearch = true;
    JackCycleWatch cycles{std::chrono::milliseconds(cycleStallMilliseconds)};
    while (!stopping.load(std::memory_order_acquire)) {
        // Cycles that stand still on a server that no longer has the port: a server that went
        // without a word (PipeWire). One that still has it only runs no cycles for now.
        if (jackInput && !jackInput->ended() &&
            cycles.stalled(jackInput->cycles(), Clock::now()) &&
            !JackServer::hasPort(jackInput->fullPortName())) {
            jackInput->markEnded();
        }
        const bool stopped = jack.load(std::memory_order_acquire) == JackState::ServerStopped;
        if (jackInput && jackInput->ended() && !stopped) {
            {
                const std::lock_guard<std::mutex> lock(jackPortLock);
                ownJackPort.clear();
            }
            jack.store(JackState::ServerStopped, std::memory_order_release);
            if (jackChanged) jackChanged();
            // The client is closed, and a new one looks for a server, only after the rule's
            // second.
            searchNotBefore = Clock::now() + JackServer::settleAfterEnd;
        }
        if (Clock::now() >= searchNotBefore) {
            if (jackInput && jackInput->ended()) closeJack();
            if (!jackInput && closer.done() && connectJack()) {
                cycles.restart(Clock::now());
                jack.store(firstSearch ? JackState::Connected : JackState::Joined,
                           std::memory_order_release);
                if (jackChanged) jackChanged();
            }
        }
        firstSearch = false;
        // Connected, a post wakes this thread, or the next look at the cycles; otherwise it
        // looks for a server again soon.
        const timespec until = realtimeIn(jackInput && !jackInput->ended()
                                              ? cycleLookMilliseconds
                                              : serverSearchMilliseconds);
        while (sem_timedwait(&signal, &until) != 0 && errno == EINTR) {
        }
        // Several posts may have come; one pass answers them all.
        while (sem_trywait(&signal) == 0) {
        }
        if (stopping.load(std::memory_order_acquire)) break;
        if (notesBeganWanted.exchange(false, std::memory_order_acq_rel) && notesBegan) notesBegan();
        if (wakeWanted.exchange(false, std::memory_order_acq_rel)) {
            const Clock::time_point earliest =
                lastWake + std::chrono::milliseconds(shortestWakeMilliseconds);
            if (Clock::now() < earliest) std::this_thread::sleep_until(earliest);
            lastWake = Clock::now();
            if (wake) wake();
        }
    }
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
        // One more input per controller present now, each connected to it; RtMidi opens ports
        // by its own index, so its names are matched to the controllers' addresses.
        const std::vector<std::string> controllers = controllerAddresses();
        const unsigned int count = listener->in->getPortCount();
        std::vector<std::string> names;
        for (unsigned int i = 0; i < count; ++i)
            names.push_back(listener->in->getPortName(i));
        for (unsigned int i = 0; i < names.size(); ++i) {
            if (!isAmong(names[i], controllers)) continue;
            Port* port = addPort(RtMidi::LINUX_ALSA);
            if (port == nullptr) continue;
            port->in->openPort(i, alsaPortName);
        }
    } catch (const std::exception& failure) {
        messages.emplace_back(failure.what());
    }
    alsaOpen = opened;
}
