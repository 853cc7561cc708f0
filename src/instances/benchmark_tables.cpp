/*
 * Holds the sizes and reference flowtimes of the benchmark set and hands out processing times that
 * are generated on first use and kept from then on. A request for times goes from the instance id
 * through source_instance to one of the generated byte tables. Derived instances have no table of
 * their own: they share the front of a larger one.
 */
#include "instances/benchmark_tables.hpp"

#include <cstdio>
#include <vector>

#include "instances/taillard_generator.hpp"

namespace fsb {

// Indexed by id / 10, so the order is part of the id scheme: entries 12 to 14 must stay the sizes
// that source_instance cuts out of groups 9 and 11.
const group_size GROUP_SIZES[GROUP_COUNT] = {
    {20, 5},   {20, 10},  {20, 20},  {50, 5},   {50, 10}, {50, 20}, {100, 5},  {100, 10},
    {100, 20}, {200, 10}, {200, 20}, {500, 20}, {200, 5}, {500, 5}, {500, 10},
};

const std::int32_t REFERENCE_FLOWTIMES[INSTANCE_COUNT] = {
    14953,   16343,   14297,   16483,   14212,   14624,   14936,   15193,   15544,   14392,   22358,   23881,   20873,
    19916,   20196,   20126,   19471,   21330,   21585,   22582,   34683,   32855,   34825,   33006,   35328,   33720,
    33992,   33388,   34798,   33174,   72672,   78140,   72913,   77399,   78353,   75402,   73842,   73442,   70871,
    78729,   99674,   95608,   91791,   98454,   98164,   97246,   99953,   98027,   96708,   98019,   136865,  129958,
    127617,  131889,  130967,  131760,  134217,  132990,  132599,  135710,  288332,  280491,  276228,  259596,  273086,
    267381,  274744,  269689,  284816,  282005,  354083,  333379,  343957,  359259,  338537,  327254,  335366,  343174,
    344563,  347845,  425224,  435289,  430634,  432314,  426405,  430308,  436642,  440930,  432876,  437286,  1281633,
    1283164, 1277933, 1271502, 1275901, 1251213, 1304158, 1298900, 1277801, 1273794, 1499623, 1541253, 1546279, 1540822,
    1514600, 1528885, 1532090, 1543229, 1524293, 1535329, 8719682, 8849228, 8789777, 8828454, 8796337, 8837577, 8729909,
    8800506, 8782791, 8849551, 1071652, 1026640, 1059120, 1044074, 1064274, 1021482, 1082018, 1043921, 1057482, 1037496,
    6389122, 6415066, 6460745, 6334201, 6373873, 6282522, 6244926, 6352627, 6328390, 6309180, 7552404, 7665025, 7626599,
    7626405, 7479900, 7537299, 7510712, 7562013, 7550242, 7549596,
};

namespace {

constexpr int TAILLARD_COUNT = 120;

// The derived groups 12..14 take the first machine rows of a Taillard
// instance; the machine-major layout makes that a plain prefix of its bytes.
int source_instance(int instance_id) {
    if (instance_id < TAILLARD_COUNT) return instance_id;
    // Id 123 gives i 3 and group 12, hence instance 93, of whose 10 rows of 200 bytes it uses 5.
    // Ids 137 and 147 both give 117.
    const int i = instance_id % 10;
    const int group = instance_id / 10;
    return group == 12 ? 90 + i : 110 + i;
}

struct generated_tables {
    std::vector<std::uint8_t> bytes[TAILLARD_COUNT];
    generated_tables() {
        for (int id = 0; id < TAILLARD_COUNT; ++id) {
            const group_size& size = benchmark_size(id);
            bytes[id] = taillard_times(TAILLARD_TIME_SEEDS[id], size.job_count, size.machine_count);
        }
    }
};

const generated_tables& tables() {
    static const generated_tables instance;  // generated once, thread-safe
    return instance;
}

}  // namespace

// For a derived id the table goes on past the instance's own bytes, so a reader must stop by job
// and machine count. The id must be 0 to 149; it is not checked here.
const std::uint8_t* instance_times(int instance_id) { return tables().bytes[source_instance(instance_id)].data(); }

void generate_benchmark_tables() { tables(); }

std::string benchmark_name(std::int32_t instance_id) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%03d", instance_id < TAILLARD_COUNT ? "ta" : "tb", instance_id + 1);
    return name;
}

}  // namespace fsb
