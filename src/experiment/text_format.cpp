/*
 * Appends formatted values to the end of a caller's string, leaving what it already holds in
 * place.
 */
#include "experiment/text_format.hpp"

#include <charconv>
#include <cstdarg>
#include <cstdio>

namespace fsb {

void append_format(std::string& text, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    // The measuring pass uses up its list, so the writing pass needs the original untouched.
    std::va_list counting;
    va_copy(counting, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    if (length > 0) {
        const std::size_t old_size = text.size();
        // The extra byte takes vsnprintf's terminating null; the second resize drops it.
        text.resize(old_size + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data() + old_size, static_cast<std::size_t>(length) + 1, format, arguments);
        text.resize(old_size + static_cast<std::size_t>(length));
    }
    va_end(arguments);
}

void append_shortest(std::string& text, double value) {
    char digits[32];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, error == std::errc() ? end : digits);
}

}  // namespace fsb
