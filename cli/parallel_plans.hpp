#pragma once
// Runs a command's per-file plans on a pool of threads while the progress bar is drawn.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/progress_bar.hpp"
#include "cli/step_failure.hpp"

namespace zr {

// Every plan whose failure is still empty is handed to job(plan, progress) on one of up to
// `workers` threads; job returns the plan's failure line, empty on success, and advances
// progress towards workOf(plan). An exception the job throws fails its plan alone. The bar
// shows the sum over all plans.
template <typename Plan, typename WorkOf, typename Job>
void runPlansInParallel(std::vector<Plan>& plans, WorkOf workOf, Job job, unsigned workers, bool quiet)
{
    std::vector<size_t> pending;
    int64_t totalWork = 0;
    for (size_t i = 0; i < plans.size(); ++i)
        if (plans[i].failure.empty()) {
            pending.push_back(i);
            totalWork += workOf(plans[i]);
        }
    std::vector<std::atomic<int64_t>> progress(plans.size());
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    size_t filesDone = 0;

    const auto work = [&] {
        for (size_t k = next++; k < pending.size(); k = next++) {
            Plan& plan = plans[pending[k]];
            std::string failure = failureOfStep(plan.input, [&] { return job(plan, progress[pending[k]]); });
            const std::lock_guard lock(mutex);
            plan.failure = std::move(failure);
            ++filesDone;
            finished.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::min<size_t>(workers, pending.size()); ++t)
        threads.emplace_back(work);

    ProgressBar bar(!quiet);
    {
        std::unique_lock lock(mutex);
        while (filesDone < pending.size()) {
            int64_t done = 0;
            for (const auto& p : progress)
                done += p.load(std::memory_order_relaxed);
            bar.draw(done, totalWork, static_cast<int>(filesDone), static_cast<int>(pending.size()));
            finished.wait_for(lock, std::chrono::milliseconds(100));
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    bar.clear();
}

} // namespace zr
