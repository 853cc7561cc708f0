/*
 * Appends formatted text by measuring it with one vsnprintf pass and writing it with a second.
 */
#include "experiment/text_format.hpp"

#include <cstdarg>
#include <cstdio>

namespace fsb {

void append_format(std::string& text, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list counting;
    // The measuring pass uses up its argument list, so it gets a copy.
    va_copy(counting, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    if (length > 0) {
        const std::size_t old_size = text.size();
        // The extra byte takes vsnprintf's terminator; the second resize drops it.
        text.resize(old_size + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data() + old_size, static_cast<std::size_t>(length) + 1, format, arguments);
        text.resize(old_size + static_cast<std::size_t>(length));
    }
    va_end(arguments);
}

}  // namespace fsb
