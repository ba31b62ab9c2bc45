// The key parser over any bytes a terminal may send. The first byte of the input gives the
// size of the pieces (1 to 16) the rest arrives in. Whatever the bytes: a mouse event is on a
// cell (row and column from 0) with a button of 0 to 3, no resize comes from the bytes, the
// pieces give the events the whole gives when they arrive at one moment, and once next() has
// nothing, a deadline it leaves lies ahead (else the caller's wait would spin).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/input/Key.h"
#include "ui/input/KeyParser.h"

namespace {

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// Every event ready at now, the deadline left checked.
void drain(ui::KeyParser& parser, std::int64_t now, std::vector<ui::Event>& events) {
    while (const auto event = parser.next(now)) {
        if (const auto* mouse = std::get_if<ui::MouseEvent>(&*event)) {
            require(mouse->row >= 0 && mouse->col >= 0);
            require(mouse->button >= 0 && mouse->button <= 3);
        }
        require(!std::holds_alternative<ui::ResizeEvent>(*event));
        events.push_back(*event);
    }
    const auto deadline = parser.deadline();
    require(!deadline || *deadline > now);
}

// The events of the bytes fed in pieces of the size, one piece every step milliseconds, and
// all that is left once every wait (an Esc's, a paste's) has run out.
std::vector<ui::Event> parse(std::string_view bytes, std::size_t piece, std::int64_t step) {
    ui::KeyParser parser;
    std::vector<ui::Event> events;
    std::int64_t now = 1000;
    for (std::size_t at = 0; at < bytes.size(); at += piece, now += step) {
        parser.feed(bytes.substr(at, piece), now);
        drain(parser, now, events);
    }
    drain(parser, now + 2 * std::max(ui::KeyParser::escTimeoutMs, ui::KeyParser::pasteTimeoutMs),
          events);
    require(!parser.deadline());
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return -1;
    }
    const std::size_t piece = 1 + data[0] % 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<ui::Event> whole = parse(bytes, bytes.size() + 1, 0);
    require(parse(bytes, piece, 0) == whole);
    (void)parse(bytes, piece, ui::KeyParser::escTimeoutMs / 2 + 1);  // waits run out between
    return 0;
}
