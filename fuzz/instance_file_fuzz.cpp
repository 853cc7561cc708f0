// Any text given to the instance file reader either reads as instances or is
// refused with one instance_file_error naming the file on one line; nothing
// else may escape (an uncaught exception aborts the run). Every instance read
// must write out in both formats and read back, detected, as the same data.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "instances/instance_file.hpp"

namespace {

const std::string FILE_LABEL = "fuzz.txt";

void require(bool holds) {
    if (!holds) std::abort();
}

void check_round_trip(const fsb::instance& read) {
    using fsb::instance_file_format;
    for (const instance_file_format format : {instance_file_format::taillard, instance_file_format::vrf}) {
        std::ostringstream out;
        fsb::write_instance_file(out, read, format);
        const std::vector<fsb::instance> back = fsb::read_instance_text(out.str(), "written.txt", "written");
        require(back.size() == 1);
        require(back[0].jobs() == read.jobs() && back[0].machines() == read.machines());
        const auto times = read.all_times();
        const auto back_times = back[0].all_times();
        require(std::equal(times.begin(), times.end(), back_times.begin(), back_times.end()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::optional<fsb::instance_file_format> forced :
         {std::optional<fsb::instance_file_format>{}, std::optional{fsb::instance_file_format::taillard},
          std::optional{fsb::instance_file_format::vrf}}) {
        try {
            for (const fsb::instance& read : fsb::read_instance_text(text, FILE_LABEL, "fuzz", forced))
                check_round_trip(read);
        } catch (const fsb::instance_file_error& refused) {
            const std::string_view message = refused.what();
            require(message.substr(0, FILE_LABEL.size() + 1) == FILE_LABEL + ":");
            require(message.find('\n') == std::string_view::npos && message.find('\r') == std::string_view::npos);
        }
    }
    return 0;
}
