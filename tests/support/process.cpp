/*
 * Runs helper programs as forked children and reaps them by polling waitpid with WNOHANG, so every
 * wait has a time limit. The status is stored once the child is reaped and pid_ becomes -1, which
 * turns later waits and kills into no-ops. report adds gdb thread stacks for a child that still
 * runs. client_env gives a client its own user folders under a temporary directory.
 */
#include "tests/support/process.h"

#include "tests/support/test_support.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

child_process::child_process(const std::vector<std::string>& argv,
                             const std::vector<std::string>& env, const std::string& log_file) {
    pid_ = fork();
    // In the child, extra environment entries are added before exec; putenv keeps the pointer it
    // is given, so each string is duplicated.
    if (pid_ == 0) {
        for (const std::string& e : env)
            putenv(strdup(e.c_str()));
        if (!log_file.empty()) {
            int fd = open(log_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
                close(fd);
            }
        }
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // execv takes a path and does not search PATH; if it fails, the child exits with 127
        // through _exit, which skips the parent's exit handlers.
        execv(args[0], args.data());
        _exit(127);
    }
}

child_process::~child_process() {
    if (running()) kill_now();
}

bool child_process::wait(int ms) {
    if (pid_ <= 0) return true;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // For example, a child killed by signal 9 reports 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            pid_ = -1;
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool child_process::running() {
    // A zero-time wait reaps a child that has already ended, so status_ is filled in as a side
    // effect.
    return pid_ > 0 && !wait(0);
}

std::string child_process::report(const std::string& log_file) {
    std::string text;
    if (running()) {
        text = "still running; its threads:\n";
        std::string command = "timeout 60 gdb -nx -batch -p " + std::to_string(pid_) +
                              " -ex 'thread apply all bt' 2>&1";
        if (FILE* out = popen(command.c_str(), "r")) {
            char piece[4096];
            size_t n;
            while ((n = fread(piece, 1, sizeof piece, out)) > 0)
                text.append(piece, n);
            pclose(out);
        }
    } else {
        text = "ended with status " + std::to_string(status_) + "\n";
    }
    return text + "its output:\n" + read_file(log_file);
}

void child_process::kill_now() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    // SIGKILL cannot be caught, so the child ends; waiting up to five seconds reaps it and records
    // 128 + 9.
    wait(5000);
}

bool wait_for_file(const std::string& path, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        struct stat st;
        // An empty file does not count, so a file that exists but has not been written yet is
        // still waited for.
        if (stat(path.c_str(), &st) == 0 && st.st_size > 0) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::vector<std::string> client_env(const temp_dir& t) {
    mkdir((t / "appdata").c_str(), 0700);
    mkdir((t / "home").c_str(), 0700);
    mkdir((t / "tmp").c_str(), 0700);
    return {"APPDATA=" + (t / "appdata"), "HOME=" + (t / "home"), "TMPDIR=" + (t / "tmp"),
            "XDG_STATE_HOME=" + (t / "state"), "NO_AT_BRIDGE=1"};
}
