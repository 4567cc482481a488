#include "midi/MidiByteParser.h"

namespace {

constexpr std::uint8_t statusBit = 0x80;
constexpr std::uint8_t firstRealTime = 0xF8;
constexpr std::uint8_t firstSystem = 0xF0;

} // namespace

std::optional<ControlChange> MidiByteParser::feed(std::uint8_t byte) SYNTH_NONBLOCKING {
    const std::optional<ChannelMessage> message = next(byte);
    if (!message || message->kind() != midiStatus::control) return std::nullopt;
    return ControlChange{static_cast<std::uint8_t>(message->bytes[0] & 0x0F), message->bytes[1],
                         message->bytes[2]};
}

std::optional<ChannelMessage> MidiByteParser::next(std::uint8_t byte) SYNTH_NONBLOCKING {
    if (byte >= firstRealTime) {
        // Real-time bytes may come anywhere, even inside another message, and change nothing.
        return std::nullopt;
    }
    if ((byte & statusBit) != 0) {
        // A status byte ends whatever came before, complete or not.
        collected = 0;
        if (byte >= firstSystem) {
            // System exclusive and system common messages cancel running status; their data
            // (and an exclusive dump's, however long) are passed over up to the next status.
            runningStatus = 0;
            ignoringData = true;
            return std::nullopt;
        }
        runningStatus = byte;
        needed = midiStatus::dataBytesOf(byte);
        ignoringData = false;
        return std::nullopt;
    }
    if (ignoringData || runningStatus == 0) return std::nullopt;
    data[collected++] = byte;
    if (collected < needed) return std::nullopt;
    // Complete; the next data bytes start another message of the same status.
    collected = 0;
    ChannelMessage message;
    message.bytes[0] = runningStatus;
    message.bytes[1] = data[0];
    message.bytes[2] = needed == 2 ? data[1] : 0;
    message.size = static_cast<std::uint8_t>(1 + needed);
    return message;
}
