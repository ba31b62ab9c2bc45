#include "search/CatalogueSearch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "dos/DosError.h"

namespace search {

namespace {

// Enough threads for reading the disk and inflating on several cores at once, not so many
// that a search takes the whole machine.
constexpr unsigned kMostThreads = 8;
constexpr std::chrono::milliseconds kAskEvery{20};

// The groups' results as the threads finish them, and the flag that stops the threads.
class GroupResults {
public:
    explicit GroupResults(std::size_t groups) : results_(groups) {}

    void post(std::size_t i, GroupHits hits) {
        {
            const std::lock_guard lock(mutex_);
            results_[i] = std::move(hits);
        }
        ready_.notify_all();
    }
    // Group i's hits once they are there, asking keepGoing while it waits; nothing when
    // keepGoing says stop.
    [[nodiscard]] std::optional<GroupHits> take(std::size_t i,
                                                const std::function<bool()>& keepGoing) {
        std::unique_lock lock(mutex_);
        while (!ready_.wait_for(lock, kAskEvery, [&] { return results_[i].has_value(); })) {
            lock.unlock();
            if (!keepGoing()) {
                return std::nullopt;
            }
            lock.lock();
        }
        return std::move(results_[i]);
    }

    std::atomic<bool> stop{false};
    std::atomic<std::size_t> next{0};

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::optional<GroupHits>> results_;
};

// The threads, stopped and joined however the search ends. Where the system gives no thread
// at all, the work is done on the caller's, at once.
class Workers {
public:
    Workers(GroupResults& results, unsigned count, const std::function<void()>& work)
        : results_(results) {
        for (unsigned i = 0; i < count; ++i) {
            try {
                threads_.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // the threads made so far share the work
            }
        }
        if (threads_.empty()) {
            work();
        }
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    ~Workers() {
        results_.stop = true;
        for (std::thread& t : threads_) {
            t.join();
        }
    }

private:
    GroupResults& results_;
    std::vector<std::thread> threads_;
};

[[nodiscard]] unsigned threadsFor(std::size_t groups) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::size_t>({cores, kMostThreads, groups}));
}

}  // namespace

bool SearchCatalogue(const dos::FileSystem& fs, const Needle& needle, Scope scope,
                     const std::vector<const catalog::Group*>& groups,
                     const SearchListener& listener) {
    const std::vector<GroupPlace> places = PlacesOf(fs, groups);
    GroupResults results(groups.size());
    const auto work = [&] {
        for (std::size_t i = results.next++; i < places.size() && !results.stop;
             i = results.next++) {
            GroupHits hits;
            try {
                hits = SearchGroup(places[i], needle, scope, results.stop);
            } catch (const std::exception& e) {
                hits.group = places[i].group;
                hits.troubles.push_back(Trouble{places[i].files.recordFile, dos::errorTextOf(e)});
            }
            results.post(i, std::move(hits));
        }
    };
    const Workers workers(results, threadsFor(groups.size()), work);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        std::optional<GroupHits> hits = results.take(i, listener.keepGoing);
        if (!hits) {
            return false;
        }
        listener.groupDone(*hits);
        if (i + 1 < groups.size() && !listener.keepGoing()) {
            return false;
        }
    }
    return true;
}

std::vector<const catalog::Group*> AllGroups() {
    std::vector<const catalog::Group*> all;
    for (const catalog::Group& group : catalog::kGroups) {
        all.push_back(&group);
    }
    return all;
}

}  // namespace search
