/*
 * Lets Python run the evaluation, scan, local search and construction kernels over one instance. A
 * kernel call claims the evaluator, and the random stream if it draws from one, checks its
 * arguments, and then works in buffers that the evaluator keeps between calls. Because the cached
 * rows, the scratch and the checker are shared, two calls must not overlap. The searches and
 * constructions release the GIL, but only once their arguments are checked and the raw pointers
 * taken; the evaluations and visits keep it. The binding function at the end gives the methods
 * their Python names and docstrings.
 */
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bindings.hpp"
#include "blockinsertion/referenced_local_search.hpp"
#include "construction/construction_workspace.hpp"
#include "construction/greedy_construction.hpp"
#include "construction/multi_start_construction.hpp"
#include "construction/random_greedy.hpp"
#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/sequence_moves.hpp"
#include "evaluation/trial_evaluation.hpp"
#include "exclusive_use.hpp"
#include "instances/instance.hpp"
#include "iteratedgreedy/ig_context.hpp"
#include "iteratedgreedy/iterated_greedy.hpp"
#include "job_array.hpp"
#include "population/random_order_search.hpp"
#include "random_stream_object.hpp"

namespace py = pybind11;

namespace fsb::python {

namespace {

// The names are matched exactly, case included. This and form_name must stay inverse to each
// other, since a form read back from an evaluator should be accepted when making the next one.
evaluation_form form_named(const std::string& name) {
    if (name == "fast") return evaluation_form::fast;
    if (name == "plain") return evaluation_form::plain;
    if (name == "fast_scalar") return evaluation_form::fast_scalar;
    throw py::value_error("unknown evaluation form '" + name + "' (fast, plain or fast_scalar)");
}

// The fast case breaks to the return at the end, so every path returns a name, while the switch
// has no default and a compiler can still warn about an enumerator it leaves out.
const char* form_name(evaluation_form form) {
    switch (form) {
        case evaluation_form::plain:
            return "plain";
        case evaluation_form::fast_scalar:
            return "fast_scalar";
        case evaluation_form::fast:
            break;
    }
    return "fast";
}

// Used to give the ig context the same evaluation form as the evaluator's own cache; the other
// settings keep their defaults.
solve_settings settings_of(evaluation_form form) {
    solve_settings settings;
    settings.form = form;
    return settings;
}

// What a scan returns to Python: (position, flowtime), the bound as given
// (None for none) when no position was strictly below it.
py::tuple choice_tuple(const scan_choice& found, std::optional<std::int64_t> bound) {
    // A negative position is the scan's sign for no move. The caller's own bound goes back, not
    // the clamped one the scan worked with, so a bound of 19 gives (-1, 19) and None gives (-1,
    // None).
    if (found.position < 0) return py::make_tuple(-1, bound);
    return py::make_tuple(found.position, found.flowtime);
}

// Without a bound every move counts: NO_VALUE is above every flowtime of
// an instance, so it is as good as none, and so is any bound beyond it.
flowtime_t scan_bound(std::optional<std::int64_t> bound) {
    // The minimum is taken in 64 bits, before the cast: a Python integer above NO_VALUE becomes
    // NO_VALUE instead of being cut to some unrelated smaller bound.
    return static_cast<flowtime_t>(std::min<std::int64_t>(bound.value_or(NO_VALUE), NO_VALUE));
}

// tosken's searches: the referenced insertion or swap search, or their
// alternation.
enum class referenced_kind { insertion, swap, alternation };

// Compares half-open ranges, so arrays that only touch do not overlap: elements 0 to 19 and 20 to
// 39 of one buffer pass, 0 to 19 and 19 to 38 do not. The ends are computed from data() and
// size(), which needs both arrays to be contiguous.
bool overlap(const job_array& a, const job_array& b) {
    const job_t* a0 = a.data();
    const job_t* b0 = b.data();
    return a0 < b0 + b.size() && b0 < a0 + a.size();
}

// The docstring of a local search, which changes its sequence in place:
// what it does, the parameters after the sequence, and the lines of its
// example after an evaluator of ta001 and a sequence of its jobs are made.
std::string local_search_doc(const char* summary, const char* parameters, const char* example) {
    // The pieces are joined without any separators but those written here: parameters and example
    // must come without a trailing newline, and each of their lines must start at column 0, as the
    // fixed text does.
    return std::string(summary) + R"doc(

Parameters
----------
sequence : numpy.ndarray of uint16
    A permutation of the jobs, C-contiguous and writable: changed in place.
)doc" + parameters +
           R"doc(

Returns
-------
int
    The total flowtime of the sequence on return, never above the one it
    had.

Examples
--------
>>> import numpy as np
>>> import fsb
>>> evaluator = fsb.Evaluator(fsb.Instance.benchmark(0))
>>> sequence = np.arange(20, dtype=np.uint16)
)doc" + example +
           "\n";
}

// Shared by the docstrings of the three referenced searches. It ends without a newline, so the
// alternation can append the entry for its stream.
constexpr const char* REFERENCE_PARAMETER = R"doc(reference : numpy.ndarray of uint16
    The visiting order, a permutation of the jobs (not sharing memory with
    sequence).)doc";

}  // namespace

// The kernels over one instance: its departure cache (rows and scratch) in
// the form asked for, the constructions' workspace, the referenced
// searches' context and, for ig's insertion search, an ig context whose
// cache and scratch that search works in. Everything is sized once here.
class evaluator {
public:
    // The members are built from inst_, the evaluator's own copy, and not from the argument, which
    // may be gone by the next call. The referenced context starts with a null reference order,
    // which referenced_search replaces before each search. The ig context gets the same form but
    // has a cache of its own.
    evaluator(const instance& inst, evaluation_form form)
        : inst_(inst),
          cache_(inst_, form),
          workspace_(inst_),
          referenced_(cache_, nullptr),
          ig_(inst_, ig_parameters{}, settings_of(form)),
          check_(inst_.jobs()),
          partial_(sequence_storage(inst_)) {}

    // Neither this nor form() claims the evaluator: the instance and the form do not change after
    // construction. The binding copies the instance returned here, so Python never holds a
    // reference into the evaluator.
    const instance& inst() const { return inst_; }
    const char* form() const { return form_name(cache_.form()); }

    // The claim comes before the check of the sequence, because the checker belongs to the
    // evaluator and is shared between calls as well. The other kernel calls keep this order too.
    flowtime_t flowtime(const py::object& sequence) {
        const exclusive_use use(taken_, "Evaluator");
        const job_array seq = permutation(sequence, "sequence");
        return total_flowtime(cache_, seq.data());
    }

    // The jobs must be distinct but need not be all of the instance's, so the check is weaker than
    // in flowtime.
    flowtime_t partial_flowtime(const py::object& sequence) {
        const exclusive_use use(taken_, "Evaluator");
        const job_array seq = job_array_argument(sequence, "sequence");
        const position_t length = length_of(seq);
        check_.distinct(seq.data(), length, "sequence");
        // An empty sequence is answered without calling the kernel. Evaluation from position 0
        // needs no departure prefix, so none is built first.
        return length == 0 ? 0 : flowtime_from_position(cache_, seq.data(), length, 0);
    }

    // Tries the job at each of the length + 1 places of the partial sequence. In the docstring's
    // example, job 2 put into [1, 0] at positions 0, 1 and 2 gives 19, 22 and 25, so the answer is
    // (0, 19).
    py::tuple best_insertion(const py::object& sequence, std::int64_t job) {
        const exclusive_use use(taken_, "Evaluator");
        const job_array partial = job_array_argument(sequence, "sequence");
        const position_t length = length_of(partial);
        check_.distinct(partial.data(), length, "sequence");
        const job_t inserted = job_of(job, "job");
        // The check above covers the partial sequence alone. Inserting a job it already holds
        // would produce a sequence with that job twice.
        if (std::find(partial.data(), partial.data() + length, inserted) != partial.data() + length)
            throw py::value_error("job " + std::to_string(job) + " is in the sequence already");
        // With no row to scan against, the job's only place is the first.
        if (length == 0) return py::make_tuple(0, flowtime_from_position(cache_, &inserted, 1, 0));
        // The scan evaluates its trials against the rows of the partial sequence, so these must be
        // in the cache before it starts.
        build_departure_prefix(cache_, partial.data(), length);
        // One job is inserted, -1 twice leaves no position out, and NO_VALUE is above every
        // flowtime. Some position is therefore always found, and the result needs no case for a
        // missing move, unlike the visits.
        const scan_choice found = prefix_insertion_scan(cache_, partial.data(), length, &inserted, 1, -1, -1, NO_VALUE);
        return py::make_tuple(found.position, found.flowtime);
    }

    // Takes the visited job out, brings the cache to the remaining n - 1 jobs and scans the places
    // where the job can go back. The caller's sequence is only read; applying the move is left to
    // the caller.
    py::tuple insertion_visit(const py::object& sequence, std::int64_t visited, std::optional<std::int64_t> bound,
                              const std::vector<std::int64_t>& exclude) {
        const exclusive_use use(taken_, "Evaluator");
        const job_array seq = permutation(sequence, "sequence");
        const position_t n = inst_.jobs();
        // Checked while still 64 bits wide, and before the early return below, so a wrong position
        // is an error even when there is nothing to scan.
        const position_t position = position_of(visited, n);
        // The scan leaves out two positions at most: what the searches need
        // (the own and the previous position), and what it takes as
        // arguments.
        if (exclude.size() > 2)
            throw py::value_error("exclude holds " + std::to_string(exclude.size()) +
                                  " positions; at most 2 can be left out");
        // Excluded positions count in the sequence without the visited job. That has n - 1 jobs
        // and so n places, which is why n - 1 is still allowed.
        for (const std::int64_t p : exclude)
            if (p < -1 || p >= n)
                throw py::value_error("excluded position " + std::to_string(p) + " is not one of 0 to " +
                                      std::to_string(n - 1) + " (or -1 for none)");
        // A single job has no other position, and no flowtime is below 0.
        if (n < 2 || scan_bound(bound) <= 0) return py::make_tuple(-1, bound);
        // Kept in a variable of its own because partial_ will lack the job and the scan takes it
        // by address, as a block of length 1.
        const job_t job = seq.data()[position];
        // With the sequence [1, 0, 2] and position 2, partial_ becomes [1, 0] and job 2 is the one
        // to be placed. Only the first n - 1 entries of partial_ count afterwards.
        sequence_without(seq.data(), n, position, partial_.data());
        // Rows the cache holds for the same leading jobs are kept.
        refresh_departure_prefix(cache_, partial_.data(), 0, n - 1);
        // Entries not given become -1, which matches no position. With three jobs, exclude=(2, 1)
        // leaves only position 0 to try.
        const position_t skip = exclude.empty() ? -1 : static_cast<position_t>(exclude[0]);
        const position_t also_skip = exclude.size() < 2 ? -1 : static_cast<position_t>(exclude[1]);
        // The bound is strict: where the only place left gives 19, a bound of 25 returns (0, 19)
        // and a bound of 19 returns (-1, 19).
        return choice_tuple(
            prefix_insertion_scan(cache_, partial_.data(), n - 1, &job, 1, skip, also_skip, scan_bound(bound)), bound);
    }

    // Scans the exchanges of the job at one position without changing the sequence. For [1, 0, 2]
    // in the docstring's example, exchanging position 0 with 1 gives 21 and with 2 gives 17, so
    // (2, 17) is returned; a flag on position 2 leaves (1, 21).
    py::tuple exchange_visit(const py::object& sequence, std::int64_t visited, std::optional<std::int64_t> bound,
                             const py::object& known) {
        const exclusive_use use(taken_, "Evaluator");
        const job_array seq = permutation(sequence, "sequence");
        const position_t n = inst_.jobs();
        const position_t position = position_of(visited, n);
        // Declared out here so that the array behind the flags stays alive until the scan is done;
        // it remains empty when known is None.
        py::array_t<std::uint8_t, py::array::c_style> flags;
        // Comes before the early return, so flags of a wrong type or length raise an error for any
        // bound.
        if (!known.is_none()) flags = known_argument(known, n);
        if (n < 2 || scan_bound(bound) <= 0) return py::make_tuple(-1, bound);
        // No job is taken out for an exchange, so the rows needed are those of the full sequence,
        // all n positions.
        refresh_departure_prefix(cache_, seq.data(), 0, n);
        // None has to reach the scan as a null pointer: the empty default array holds no flags
        // that could be read per position.
        return choice_tuple(prefix_exchange_scan(cache_, seq.data(), n, position, scan_bound(bound),
                                                 known.is_none() ? nullptr : flags.data()),
                            bound);
    }

    // One body for both random-order searches, the swap search when the parameter is true. They
    // differ only in the pass called at the end.
    template <bool swap>
    flowtime_t random_order_search(const py::object& sequence, random_stream_object& rng) {
        // The evaluator and the stream are claimed separately, because one RandomStream can be
        // handed to several evaluators. Both claims last until the method returns.
        const exclusive_use use(taken_, "Evaluator");
        const exclusive_use drawing(rng.taken, "RandomStream");
        job_array seq = permutation(sequence, "sequence", true);
        // The pointer is taken while the GIL is still held. Past the release below, only this raw
        // memory is used and no Python object is touched.
        job_t* const jobs = seq.mutable_data();
        // Declared after seq on purpose: locals are destroyed in reverse order, so the GIL is held
        // again before seq gives up its reference to the numpy array.
        const py::gil_scoped_release unlocked;
        random_order_search_context search(cache_, rng.stream);
        // The search takes this as the current value that its moves must beat, so it has to belong
        // to the sequence exactly as passed in.
        const flowtime_t value = total_flowtime(cache_, jobs);
        return swap ? random_order_swap_search(search, jobs, value)
                    : random_order_insertion_search(search, jobs, value);
    }

    // Meant for insertion and swap, which draw nothing and so pass no stream. The alternation must
    // go through referenced_alternation, since its search dereferences the stream.
    template <referenced_kind kind>
    flowtime_t referenced(const py::object& sequence, const py::object& reference) {
        return referenced_search(sequence, reference, kind, nullptr);
    }

    // The only one of the referenced calls that passes a stream, which referenced_search then
    // claims as well.
    flowtime_t referenced_alternation(const py::object& sequence, const py::object& reference,
                                      random_stream_object& rng) {
        return referenced_search(sequence, reference, referenced_kind::alternation, &rng);
    }

    // Works in the ig context rather than in cache_, so the rows of the other kernels are left
    // alone. The claim on the evaluator is needed all the same, since the context is shared
    // between calls.
    flowtime_t ig_insertion_search(const py::object& sequence, random_stream_object& rng) {
        const exclusive_use use(taken_, "Evaluator");
        const exclusive_use drawing(rng.taken, "RandomStream");
        job_array seq = permutation(sequence, "sequence", true);
        job_t* const jobs = seq.mutable_data();
        const py::gil_scoped_release unlocked;
        // The search draws from the context's stream: it starts where the
        // caller's is and hands its state back.
        ig_.rng = rng.stream;
        // The start value is computed in the context's own cache, the one the search goes on to
        // use.
        const flowtime_t value = insertion_local_search(ig_, jobs, total_flowtime(ig_.cache, jobs));
        // Without this the caller's stream would stay where it was, and its next use would repeat
        // the draws just made.
        rng.stream = ig_.rng;
        return value;
    }

    // The weight is checked before the claim because that check uses nothing of the evaluator. The
    // result array is allocated per call, so a returned sequence is not overwritten by later
    // calls.
    py::tuple multi_start(double weight) {
        check_weight(weight);
        const exclusive_use use(taken_, "Evaluator");
        job_array out(inst_.jobs());
        job_t* const jobs = out.mutable_data();
        flowtime_t value = 0;
        {
            // The inner block ends the release before the tuple is made, as creating Python
            // objects needs the GIL. The local searches return a plain integer and can leave it
            // released to the end of the method.
            const py::gil_scoped_release unlocked;
            value = multi_start_construction(cache_, workspace_, weight, jobs);
        }
        return py::make_tuple(out, value);
    }

    // Builds a single sequence from the job given, without the restarts of multi_start.
    py::tuple greedy(std::int64_t first_job, double weight) {
        check_weight(weight);
        const exclusive_use use(taken_, "Evaluator");
        // The greedy reads only the first job of its ordering.
        const job_t first = job_of(first_job, "first_job");
        // Allocated with the GIL held; the kernel later fills it through the raw pointer alone.
        job_array out(inst_.jobs());
        job_t* const jobs = out.mutable_data();
        flowtime_t value = 0;
        {
            const py::gil_scoped_release unlocked;
            // The address of first stands for an ordering of one job.
            value = greedy_from_first_job(cache_, workspace_, weight, &first, jobs, 0);
        }
        return py::make_tuple(out, value);
    }

    // The stream is claimed along with the evaluator and is drawn from directly, so it stands
    // further on when the call returns.
    py::tuple random_greedy_from(random_stream_object& rng, std::optional<std::int64_t> first_job) {
        const exclusive_use use(taken_, "Evaluator");
        const exclusive_use drawing(rng.taken, "RandomStream");
        // The job is checked here, under the GIL, and kept as an optional: no value means that the
        // construction picks its own first job.
        const std::optional<job_t> first =
            first_job ? std::optional<job_t>(job_of(*first_job, "first_job")) : std::nullopt;
        job_array out(inst_.jobs());
        job_t* const jobs = out.mutable_data();
        flowtime_t value = 0;
        {
            const py::gil_scoped_release unlocked;
            // Job 0 is a valid first job, so the test is whether the optional holds a value and
            // not what the value is. A given job is passed by address as a one-job ordering; first
            // lives until the method returns, so the pointer outlasts the kernel.
            value = first ? random_greedy(inst_, workspace_, rng.stream, &*first, jobs, 0)
                          : random_construction(cache_, workspace_, rng.stream, jobs);
        }
        return py::make_tuple(out, value);
    }

private:
    // rng: the alternation's stream, null for the other two.
    flowtime_t referenced_search(const py::object& sequence, const py::object& reference, referenced_kind kind,
                                 random_stream_object* rng) {
        const exclusive_use use(taken_, "Evaluator");
        // An optional at method scope: the claim is made only when there is a stream, yet is held
        // until the method returns. Inside the if it would end before the search began.
        std::optional<exclusive_use> drawing;
        if (rng != nullptr) drawing.emplace(rng->taken, "RandomStream");
        // Asked for as writable, since the search changes it in place; the reference below is only
        // read.
        job_array seq = permutation(sequence, "sequence", true);
        const job_array order = permutation(reference, "reference");
        // The arrays are used where they lie, so with shared memory each move would also change
        // the visiting order in the middle of the search. Passing one array for both is refused; a
        // copy of it is accepted.
        if (overlap(seq, order))
            throw py::value_error("reference must not share memory with sequence, which the search changes");
        job_t* const jobs = seq.mutable_data();
        const py::gil_scoped_release unlocked;
        // Points into the caller's array, which order keeps alive until the return. Afterwards the
        // pointer is stale, but it is not used again before the next call has set it here. Any new
        // use of referenced_ must set it first as well.
        referenced_.reference = order.data();
        const flowtime_t value = total_flowtime(cache_, jobs);
        if (kind == referenced_kind::insertion) return referenced_insertion_search(referenced_, jobs, value);
        if (kind == referenced_kind::swap) return referenced_swap_search(referenced_, jobs, value);
        // Only the alternation gets here, the one kind that comes with a stream, so rng is not
        // null.
        return referenced_local_search(referenced_, rng->stream, jobs, value);
    }

    static position_t length_of(const job_array& seq) { return static_cast<position_t>(seq.size()); }

    // The first step deals with the array itself, the second with its contents: every job of the
    // instance exactly once. The kernels rely on this, as they use the entries as job numbers. The
    // returned object must be kept as long as its data pointer is in use.
    job_array permutation(const py::object& sequence, const char* what, bool writable = false) {
        job_array seq = job_array_argument(sequence, what, writable);
        check_.permutation(seq.data(), length_of(seq), what);
        return seq;
    }

    // The range is tested in 64 bits before narrowing to the 16-bit job type; otherwise 65536
    // would quietly become job 0.
    job_t job_of(std::int64_t job, const char* what) const {
        if (job < 0 || job >= inst_.jobs())
            throw py::value_error(std::string(what) + " " + std::to_string(job) +
                                  " is not a job of the instance (jobs 0 to " + std::to_string(inst_.jobs() - 1) + ")");
        return static_cast<job_t>(job);
    }

    // Python's negative indices are not supported: -1 is an error here and does not mean the last
    // position.
    static position_t position_of(std::int64_t position, position_t n) {
        if (position < 0 || position >= n)
            throw py::value_error("position " + std::to_string(position) + " is not one of 0 to " +
                                  std::to_string(n - 1));
        return static_cast<position_t>(position);
    }

    // Written as a negated range so that NaN is refused too: every comparison with NaN is false,
    // whereas testing weight < 0 or weight > 1 would let it through.
    static void check_weight(double weight) {
        if (!(weight >= 0.0 && weight <= 1.0))
            throw py::value_error("weight must be from 0 to 1, not " +
                                  py::repr(py::float_(weight)).cast<std::string>());
    }

    // Returns the flags as contiguous bytes. The result holds a reference that keeps them alive,
    // so the caller must hold on to it while the scan reads them.
    static py::array_t<std::uint8_t, py::array::c_style> known_argument(const py::handle& known, position_t n) {
        // A list is refused instead of being converted, in line with the rule for job arrays.
        if (!py::isinstance<py::array>(known))
            throw py::value_error("known must be a numpy array of dtype uint8 or bool");
        const auto array = py::reinterpret_borrow<py::array>(known);
        // The kind and the item size are tested together: 'u' with one byte is uint8 and 'b' is
        // bool, while int8 has kind 'i' and uint16 has two bytes, so both are refused.
        const char kind = array.dtype().kind();
        if (array.dtype().itemsize() != 1 || (kind != 'u' && kind != 'b'))
            throw py::value_error("known must have dtype uint8 or bool, not " +
                                  py::str(array.dtype()).cast<std::string>());
        // The number of dimensions is tested first, so that shape(0) is not asked of an array
        // without dimensions. The scan takes no length for the flags, hence the exact count.
        if (array.ndim() != 1 || array.shape(0) != n)
            throw py::value_error("known must hold one flag per position (" + std::to_string(n) + ")");
        // A bool array has the layout of uint8: viewed, not converted.
        return py::array_t<std::uint8_t, py::array::c_style>::ensure(array.attr("view")(py::dtype::of<std::uint8_t>()));
    }

    // Members are initialised in the order they are declared here, whatever the constructor's list
    // says. inst_ must stay first because the others are built from it, and cache_ must stay
    // before referenced_.
    instance inst_;
    departure_cache cache_;
    construction_workspace workspace_;
    // Works in cache_, so a referenced search replaces rows that earlier calls left there.
    referenced_search_context referenced_;
    // Carries its own cache and random stream. The stream is overwritten at the start of each ig
    // search, so nothing carries over from the one before.
    ig_context ig_;
    // Shared by all calls that take a sequence, which is one reason why they claim the evaluator
    // before checking arguments.
    job_check check_;
    std::vector<job_t> partial_;  // a sequence without its visited job
    // Set for the length of a kernel call through exclusive_use. The GIL alone would not be
    // enough, since the long calls release it and another thread could then enter. Every new
    // method that uses the cache, the workspace or the checker must claim it first.
    std::atomic<bool> taken_{false};
};

// The whole class is bound in one chained expression, so the temporary strings from
// local_search_doc, passed on as c_str(), live until the last def has run. The templated methods
// are bound once per instantiation: random_order_search<false> is the insertion search and <true>
// the swap search. Keep the argument names in step with the docstrings, since Python callers can
// use them as keywords.
void bind_evaluator(py::module_& module) {
    // The init factory turns the form's name into the enumerator before it creates the evaluator,
    // so an unknown name raises ValueError and nothing is built. The pointer it returns is owned
    // by the Python object.
    py::class_<evaluator>(module, "Evaluator",
                          R"doc(The compiled kernels of the searches over one instance: evaluations,
the scans of one visit of a local search, the local searches as whole
calls and the constructions, each the programs' own code in its fast form.

A short Python loop composes them into a search; fsb.RandomStream draws
the programs' numbers. Every value is exact: the same as fsb.evaluate
of the sequence it belongs to, in either form.

Job arrays go in and out as one-dimensional numpy arrays of dtype uint16
(np.uint16), read where they lie when C-contiguous; the kernels that
change a sequence in place (the local searches) need it C-contiguous and
writable. Another dtype, a list, or a sequence that is not a permutation
of the jobs (for partial sequences: distinct jobs) is a ValueError.

The evaluations and the visits run with the GIL held: they take a few
microseconds, of which handing the GIL over and back would be a good
share. The local searches and the constructions release it. An
Evaluator is used by one thread at a time: a call while another
thread's call runs is a RuntimeError (give each thread its own).

Parameters
----------
instance : Instance
    Copied: the evaluator does not keep the Python object.
form : {"fast", "plain", "fast_scalar"}
    The evaluation form. "plain" computes every candidate the
    straightforward way, for checking; "fast_scalar" is the fast form
    without its AVX2 lanes. All three give the same values and decisions.

Examples
--------
A first-improvement insertion search written in Python, over visits in
job order:

>>> import numpy as np
>>> import fsb
>>> evaluator = fsb.Evaluator(fsb.Instance.benchmark(0))
>>> sequence = np.arange(20, dtype=np.uint16)
>>> value = evaluator.flowtime(sequence)
>>> improved = True
>>> while improved:
...     improved = False
...     for job in range(20):
...         p = int(np.flatnonzero(sequence == job)[0])
...         to, found = evaluator.insertion_visit(sequence, p, value, exclude=(p,))
...         if to >= 0:
...             sequence = np.insert(np.delete(sequence, p), to, job)
...             value, improved = found, True
>>> value == fsb.evaluate(evaluator.instance, sequence) < 17000
True
)doc")
        .def(py::init(
                 [](const instance& inst, const std::string& form) { return new evaluator(inst, form_named(form)); }),
             py::arg("instance"), py::arg("form") = "fast")
        .def_property_readonly("instance", &evaluator::inst, py::return_value_policy::copy,
                               "The instance the kernels evaluate.")
        .def_property_readonly("form", &evaluator::form, "The evaluation form: fast, plain or fast_scalar.")
        .def("flowtime", &evaluator::flowtime, py::arg("sequence"), R"doc(The total flowtime of a sequence.

Parameters
----------
sequence : numpy.ndarray of uint16
    A permutation of the jobs.

Returns
-------
int
    As fsb.evaluate.

Examples
--------
>>> import numpy as np
>>> import fsb
>>> instance = fsb.Instance([[2, 3], [4, 1], [1, 2]])
>>> fsb.Evaluator(instance).flowtime(np.array([1, 0, 2], dtype=np.uint16))
25
)doc")
        .def("partial_flowtime", &evaluator::partial_flowtime, py::arg("sequence"),
             R"doc(The total flowtime of a partial sequence: of its jobs alone, in its order.

Parameters
----------
sequence : numpy.ndarray of uint16
    Distinct jobs, any number of them (0 for none, flowtime 0).

Returns
-------
int

Examples
--------
>>> import numpy as np
>>> import fsb
>>> evaluator = fsb.Evaluator(fsb.Instance([[2, 3], [4, 1], [1, 2]]))
>>> evaluator.partial_flowtime(np.array([1, 0], dtype=np.uint16))
14
)doc")
        .def("best_insertion", &evaluator::best_insertion, py::arg("sequence"), py::arg("job"),
             R"doc(The best position to insert a job into a partial sequence: the step of
the constructions (ig's greedy reinsertion, the tail reinsertion).

Every position 0 to len(sequence) is tried; the least total flowtime of
the longer sequence wins, the lowest position among equal ones.

Parameters
----------
sequence : numpy.ndarray of uint16
    Distinct jobs, without job.
job : int

Returns
-------
position : int
    Where the job goes: np.insert(sequence, position, job) is the result.
flowtime : int
    Its total flowtime.

Examples
--------
>>> import numpy as np
>>> import fsb
>>> evaluator = fsb.Evaluator(fsb.Instance([[2, 3], [4, 1], [1, 2]]))
>>> evaluator.best_insertion(np.array([1, 0], dtype=np.uint16), 2)
(0, 19)
)doc")
        .def("insertion_visit", &evaluator::insertion_visit, py::arg("sequence"), py::arg("position"),
             py::arg("bound") = py::none(), py::arg("exclude") = std::vector<std::int64_t>{},
             R"doc(One visit of an insertion local search: the best move of the job at
position to another position, strictly below bound.

Position i stands for the job taken out and put back in front of the
i-th job of the rest (np.insert(np.delete(sequence, position), i, job)),
i from 0 to jobs - 1. They are tried upward, each against the best so far,
which a trial replaces only when strictly lower: of equal values the
lowest position wins. The searches differ in bound and exclude: varnel
skips position and position - 1 (moving there is the same sequence as
moving the left neighbour to position) with the current value as bound;
tosken skips position alone, against its running best; ig excludes
nothing, against its current value.

Parameters
----------
sequence : numpy.ndarray of uint16
    A permutation of the jobs.
position : int
    The visited position, 0 to jobs - 1.
bound : int, optional
    Only a move strictly below it counts; None for no bound (the best move).
exclude : sequence of int
    At most two positions left out; -1 stands for none.

Returns
-------
position : int
    Where the job goes, -1 when no move was strictly below bound.
flowtime : int
    The value of that move (bound when there was none, None for no
    bound: a single job has no move).

Examples
--------
>>> import numpy as np
>>> import fsb
>>> evaluator = fsb.Evaluator(fsb.Instance([[2, 3], [4, 1], [1, 2]]))
>>> sequence = np.array([1, 0, 2], dtype=np.uint16)
>>> evaluator.insertion_visit(sequence, 2, 25, exclude=(2, 1))
(0, 19)
>>> evaluator.insertion_visit(sequence, 2, 19, exclude=(2, 1))
(-1, 19)
)doc")
        .def("exchange_visit", &evaluator::exchange_visit, py::arg("sequence"), py::arg("position"),
             py::arg("bound") = py::none(), py::arg("known") = py::none(),
             R"doc(One visit of a swap local search: the best exchange of the job at
position with the job at another position, strictly below bound.

Positions are tried upward, each against the best so far, the lowest of
equal ones winning. varnel bounds by the current value, tosken by its
running best; both leave out the known positions: those whose own visit
found nothing since the last exchange made (an exchange with them is
known to be no better).

Parameters
----------
sequence : numpy.ndarray of uint16
    A permutation of the jobs.
position : int
    The visited position, 0 to jobs - 1.
bound : int, optional
    Only an exchange strictly below it counts; None for no bound.
known : numpy.ndarray of uint8 or bool, optional
    One flag per position; the exchange with a non-zero one is not tried.

Returns
-------
position : int
    The position exchanged with, -1 when no exchange was strictly below
    bound.
flowtime : int
    Its value (bound when there was none).

Examples
--------
>>> import numpy as np
>>> import fsb
>>> evaluator = fsb.Evaluator(fsb.Instance([[2, 3], [4, 1], [1, 2]]))
>>> sequence = np.array([1, 0, 2], dtype=np.uint16)
>>> evaluator.exchange_visit(sequence, 0)
(2, 17)
>>> evaluator.exchange_visit(sequence, 0, known=np.array([0, 0, 1], dtype=np.uint8))
(1, 21)
)doc")
        .def("random_order_insertion_search", &evaluator::random_order_search<false>, py::arg("sequence"),
             py::arg("stream"),
             local_search_doc(R"doc(varnel's random-order insertion search, in place.

Each of the jobs draws one position (draw % jobs), probed forward,
wrapping to 0, to the next one not yet visited in this call; the visit
applies the best strictly improving insertion_visit (exclude position and
position - 1, bound the current value).)doc",
                              R"doc(stream : RandomStream
    Draws jobs times.)doc",
                              R"doc(>>> value = evaluator.random_order_insertion_search(sequence, fsb.RandomStream(100))
>>> value == evaluator.flowtime(sequence) < fsb.evaluate(evaluator.instance, np.arange(20))
True)doc")
                 .c_str())
        .def(
            "random_order_swap_search", &evaluator::random_order_search<true>, py::arg("sequence"), py::arg("stream"),
            local_search_doc(
                R"doc(varnel's random-order swap search, in place.

The positions drawn as in random_order_insertion_search; each visit
applies the best strictly improving exchange_visit (bound the current
value, known the positions visited without success since the last
exchange).)doc",
                R"doc(stream : RandomStream
    Draws jobs times.)doc",
                R"doc(>>> evaluator.random_order_swap_search(sequence, fsb.RandomStream(100)) == evaluator.flowtime(sequence)
True)doc")
                .c_str())
        .def(
            "referenced_insertion_search", &evaluator::referenced<referenced_kind::insertion>, py::arg("sequence"),
            py::arg("reference"),
            local_search_doc(
                R"doc(tosken's referenced insertion search, in place.

The jobs are visited in the order of reference, cyclically, until jobs
visits in a row have failed; a visit applies the best insertion_visit of
the job (exclude its own position) strictly below the running best, the
value of the last move made.)doc",
                REFERENCE_PARAMETER,
                R"doc(>>> evaluator.referenced_insertion_search(sequence, sequence[::-1].copy()) == evaluator.flowtime(sequence)
True)doc")
                .c_str())
        .def(
            "referenced_swap_search", &evaluator::referenced<referenced_kind::swap>, py::arg("sequence"),
            py::arg("reference"),
            local_search_doc(
                R"doc(tosken's referenced swap search, in place.

Visits as in referenced_insertion_search; a visit applies the best
exchange_visit of the job's position strictly below the running best, the
positions visited without success since the last exchange left out.)doc",
                REFERENCE_PARAMETER,
                R"doc(>>> evaluator.referenced_swap_search(sequence, np.arange(20, dtype=np.uint16)) == evaluator.flowtime(sequence)
True)doc")
                .c_str())
        .def("referenced_local_search", &evaluator::referenced_alternation, py::arg("sequence"), py::arg("reference"),
             py::arg("stream"),
             local_search_doc(R"doc(tosken's local search, in place: the referenced insertion and swap
searches in turn, the first chosen by stream.uniform_draw() < 0.5 (the
insertion search), until a run after the first brings no improvement.)doc",
                              (std::string(REFERENCE_PARAMETER) + R"doc(
stream : RandomStream
    Draws once.)doc")
                                  .c_str(),
                              R"doc(>>> reference = sequence.copy()
>>> evaluator.referenced_local_search(sequence, reference, fsb.RandomStream(7)) == evaluator.flowtime(sequence)
True)doc")
                 .c_str())
        .def(
            "insertion_local_search", &evaluator::ig_insertion_search, py::arg("sequence"), py::arg("stream"),
            local_search_doc(
                R"doc(ig's insertion local search, in place: rounds until one brings no
improvement. A round shuffles the job ids (Fisher-Yates from the last
index down, draw % (i + 1)) and visits each: the job taken out and put
back at its best position of the rest (insertion_visit with nothing
excluded), kept when strictly below the current value.)doc",
                R"doc(stream : RandomStream
    Draws jobs - 1 times per round.)doc",
                R"doc(>>> evaluator.insertion_local_search(sequence, fsb.RandomStream(100)) == evaluator.flowtime(sequence)
True)doc")
                .c_str())
        .def("multi_start_construction", &evaluator::multi_start, py::arg("weight"),
             R"doc(The start solution of varnel and tosken: one weighted greedy per leading
job of the job ordering (every job up to 200 jobs, the first 20 beyond),
each followed by the reinsertion of its tail; the best sequence met.

Parameters
----------
weight : float
    The greedy weight, 0 to 1 (varnel 0.35, tosken 0.55).

Returns
-------
sequence : numpy.ndarray of uint16
flowtime : int

Examples
--------
>>> import fsb
>>> evaluator = fsb.Evaluator(fsb.Instance.benchmark(0))
>>> sequence, value = evaluator.multi_start_construction(0.55)
>>> value == evaluator.flowtime(sequence)
True
)doc")
        .def("greedy", &evaluator::greedy, py::arg("first_job"), py::arg("weight"),
             R"doc(The weighted one-job look-ahead greedy from a first job: each next
position takes the unscheduled job of least greedy index, the weighted
departure sum times weight plus idle and blocking time times 1 - weight
(the lowest job number among equal ones).

Parameters
----------
first_job : int
weight : float
    0 to 1.

Returns
-------
sequence : numpy.ndarray of uint16
flowtime : int

Examples
--------
>>> import fsb
>>> sequence, value = fsb.Evaluator(fsb.Instance.benchmark(0)).greedy(3, 0.35)
>>> int(sequence[0]), value == fsb.evaluate(fsb.Instance.benchmark(0), sequence)
(3, True)
)doc")
        .def("random_greedy", &evaluator::random_greedy_from, py::arg("stream"), py::arg("first_job") = py::none(),
             R"doc(varnel's randomized greedy: the greedy with a weight drawn from the stream
for each candidate it scores.

Parameters
----------
stream : RandomStream
first_job : int, optional
    The first job; None for varnel's own, the first of the blended job
    ordering.

Returns
-------
sequence : numpy.ndarray of uint16
flowtime : int

Examples
--------
>>> import fsb
>>> evaluator = fsb.Evaluator(fsb.Instance.benchmark(0))
>>> sequence, value = evaluator.random_greedy(fsb.RandomStream(100))
>>> value == evaluator.flowtime(sequence)
True
)doc");
}

}  // namespace fsb::python
