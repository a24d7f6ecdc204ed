// Times the engine's species stages one by one through the exported interface, in the order the
// command-line driver runs them, and prints one line per stage:
//   stage <name> <seconds> <resident KiB after the stage> <peak resident KiB so far> <CPU seconds>
// ("ready" marks the state right before species processing.)
//
//   bench_species_stages run --specs FILE --results DIR --atoms C H O --cpu N
//   bench_species_stages species --specs FILE --results DIR --atoms C H O --cpu N   (saves nothing)
//   bench_species_stages open PROJECT.nvk
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "analyzer/exports.h"
#include "analyzer/global_thread_pool.h"
#include "analyzer/processing.h"
#include "tellog/tellog.h"

namespace {

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// User and system time of all the process's threads so far.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

bool timed(const char* name, const std::function<analyzer::Status()>& stage) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = cpuSeconds();
  const analyzer::Status status = stage();
  const double cpu = cpuSeconds() - cpuStart;
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  if (!status.ok()) {
    std::fprintf(stderr, "bench_species_stages: %s failed: %s\n", name, status.to_string().c_str());
    return false;
  }
  std::printf("stage %s %.6f %ld %ld %.6f\n", name, spent.count(), residentKiB(), peakKiB(), cpu);
  std::fflush(stdout);
  return true;
}

// `persist` false stops after species processing: nothing is saved.
int run(int argc, char** argv, bool persist) {
  // The engine reads the driver's arguments; argv[0] stands for the program name.
  std::vector<char*> args{argv[0]};
  for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
  std::printf("stage start 0 %ld %ld 0\n", residentKiB(), peakKiB());
#ifdef NIVAREL_BENCH_PERSIST
  const bool ok = timed("initialize", [&] { return AnalyzerInitialize(static_cast<int>(args.size()), args.data()); }) &&
                  (!persist || (timed("preprocessing", [] { return AnalyzerPreprocessing(); }) &&
                                timed("outline", [] { return AnalyzerWriteOutlineFrameWork(); }))) &&
                  timed("ready", [] { return analyzer::Status(); }) &&
                  timed("species", [] { return analyzer::processing(); }) &&
                  (!persist || timed("postprocessing", [] { return AnalyzerPostprocessing(); }));
#else
  (void)persist;
  const bool ok = timed("initialize", [&] { return AnalyzerInitialize(static_cast<int>(args.size()), args.data()); }) &&
                  timed("ready", [] { return analyzer::Status(); }) &&
                  timed("species", [] { return analyzer::processing(); });
#endif
  analyzer::GlobalThreadPool* pool = AnalyzerGlobalThreadPool();
  if (analyzer::GlobalThreadPool::created_) pool->shutdown();
  return ok ? 0 : 1;
}

#ifdef NIVAREL_BENCH_PERSIST
int open(const char* project) {
  std::printf("stage start 0 %ld %ld 0\n", residentKiB(), peakKiB());
  const auto setPath = [project] {
    AnalyzerMutableFileContainer().setProjectPath(project);
    return analyzer::Status();
  };
  const bool ok = timed("clear", [] { return AnalyzerClear(); }) && timed("path", setPath) &&
                  timed("preopening", [] { return AnalyzerPreopening(); }) &&
                  timed("opening", [] { return AnalyzerOpening([](const analyzer::CallbackArgs&) {}); });
  analyzer::GlobalThreadPool* pool = AnalyzerGlobalThreadPool();
  if (analyzer::GlobalThreadPool::created_) pool->shutdown();
  return ok ? 0 : 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // Quiet logging: the figures are the stages' work, not the terminal's.
  tellog::setLevel(3);
  if (argc >= 2 && std::strcmp(argv[1], "run") == 0) return run(argc, argv, true);
  if (argc >= 2 && std::strcmp(argv[1], "species") == 0) return run(argc, argv, false);
#ifdef NIVAREL_BENCH_PERSIST
  if (argc == 3 && std::strcmp(argv[1], "open") == 0) return open(argv[2]);
#endif
  std::fprintf(stderr,
               "usage: bench_species_stages run|species --specs FILE --results DIR --atoms C H O --cpu N\n"
               "       bench_species_stages open PROJECT.nvk\n");
  return 2;
}
