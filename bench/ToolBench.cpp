// The command-line tool against the library on 100,000 contacts: each side
// runs as its own process on the same store, timed by the wall clock, its
// peak resident memory taken from the process's resource usage (whole
// processes on both sides, so the program's own start-up counts on each).
//
//   tool.demo/zpdata/N            `zpdata demo --contacts N` on an empty store
//   tool.demo/library/N           CContacts::SaveToDB of the demo's N contacts
//                                 (read back from the store, saved into another
//                                 profile of it), timed inside the process
//   tool.contacts/zpdata/N        `zpdata contacts` on that store
//   tool.contacts_json/zpdata/N   `zpdata contacts --json`
//   tool.contacts/library/N       a process that only runs CContacts::OpenFromDB
//
// Output goes to /dev/null: the tool still formats and writes every record.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "contacts/Contacts.h"
#include "support/BenchSupport.h"

extern char** environ;

namespace {

constexpr int kContacts = 100000;
constexpr const char* kChildVariable = "ZPDATA_BENCH_CHILD";

[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "tool benchmark failed: %s\n", what.c_str());
    std::abort();
}

// The child side of this program: runs one library operation and exits
// before the benchmark library starts.
[[maybe_unused]] const bool child = [] {
    const char* mode = std::getenv(kChildVariable);
    if (mode == nullptr)
        return false;
    CContacts contacts;
    if (std::string(mode) == "load") {
        if (contacts.OpenFromDB(1, 0) <= 0)
            Die("the child loaded nothing");
    } else if (std::string(mode) == "save") {
        contacts.OpenFromDB(1, 1);
        const auto start = std::chrono::steady_clock::now();
        if (contacts.SaveToDB(2, 0, true) != contacts.GetCount())
            Die("the child's save failed");
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        std::printf("%.3f\n", took.count());
    } else {
        Die("unknown child mode");
    }
    std::fflush(stdout);
    std::_Exit(0);
}();

struct Run {
    double ms = 0;
    long peakKb = 0;
    std::string out;
};

// Runs `argv` with `childMode` (when not empty) set, its standard output kept
// when `keepOutput`, else sent to /dev/null.
Run Spawn(const std::vector<std::string>& args, const std::string& childMode, bool keepOutput) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (!childMode.empty())
        setenv(kChildVariable, childMode.c_str(), 1);
    int pipeFds[2] = {-1, -1};
    if (keepOutput && pipe(pipeFds) != 0)
        Die("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keepOutput) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    unsetenv(kChildVariable);
    if (spawned != 0)
        Die("cannot start " + args[0]);
    Run run;
    if (keepOutput) {
        close(pipeFds[1]);
        char buffer[256];
        ssize_t got;
        while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) run.out.append(buffer, got);
        close(pipeFds[0]);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Die(args[0] + " failed");
    run.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakKb = usage.ru_maxrss;
    return run;
}

std::string Self() {
    char path[4096];
    const ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
    if (size <= 0)
        Die("no /proc/self/exe");
    return std::string(path, static_cast<std::size_t>(size));
}

void Report(benchmark::State& st, const Run& run) {
    st.SetIterationTime(run.ms / 1000);
    st.counters["peak_kb"] = static_cast<double>(run.peakKb);
    st.counters["records"] = kContacts;
}

// The store the demo filled, made by the first benchmark that needs it.
bool g_filled = false;
Run g_demo;

void EnsureDemo() {
    if (g_filled)
        return;
    BenchStore::Instance().Reset();
    g_demo = Spawn({ZPDATA_BENCH_TOOL, "demo", "--contacts", std::to_string(kContacts)}, "", false);
    g_filled = true;
}

void DemoTool(benchmark::State& st) {
    for (auto _ : st) {
        g_filled = false;
        EnsureDemo();
        Report(st, g_demo);
    }
}

void DemoLibrary(benchmark::State& st) {
    for (auto _ : st) {
        EnsureDemo();
        Run run = Spawn({Self()}, "save", true);
        run.ms = std::strtod(run.out.c_str(), nullptr);
        Report(st, run);
        g_filled = false;  // profile 2 now holds a copy
    }
}

void Listing(benchmark::State& st, std::vector<std::string> args) {
    EnsureDemo();
    for (auto _ : st) Report(st, Spawn(args, "", false));
}

void ContactsTool(benchmark::State& st) {
    Listing(st, {ZPDATA_BENCH_TOOL, "contacts"});
}
void ContactsJsonTool(benchmark::State& st) {
    Listing(st, {ZPDATA_BENCH_TOOL, "contacts", "--json"});
}
void ContactsLibrary(benchmark::State& st) {
    EnsureDemo();
    for (auto _ : st) Report(st, Spawn({Self()}, "load", false));
}

// One run each: a run of the demo takes seconds, and every figure is a whole process.
#define TOOL_BENCH(function, name)                                                         \
    BENCHMARK(function)->Name(name)->Arg(kContacts)->Iterations(1)->UseManualTime()->Unit( \
        benchmark::kMillisecond)

TOOL_BENCH(DemoTool, "tool.demo/zpdata");
TOOL_BENCH(ContactsTool, "tool.contacts/zpdata");
TOOL_BENCH(ContactsJsonTool, "tool.contacts_json/zpdata");
TOOL_BENCH(ContactsLibrary, "tool.contacts/library");
TOOL_BENCH(DemoLibrary, "tool.demo/library");

}  // namespace
