#pragma once
// A tiny disk of its own for a test (tmpfs), to meet a full or a read-only disk for real without
// touching the machine's disks. It is mounted in a mount namespace private to the test process,
// so nothing shows outside the process and nothing is left behind if it dies; without root the
// namespace comes inside a user namespace of its own. Header-only, never part of a program.
//
// Namespaces belong to threads: only the thread that made the first SmallDisk (and threads it
// starts afterwards) sees it. Make it before starting any thread.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace uk::test {

class SmallDisk {
public:
    // Mounts an empty disk of about `bytes` (whole pages) on the folder `at`, creating it.
    SmallDisk(const std::filesystem::path& at, std::size_t bytes) : at_(at) {
        enterPrivateMounts();
        std::filesystem::create_directories(at_);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", at_.c_str(), "tmpfs", flags, options.c_str()) != 0) failed("mount tmpfs on " + at_.string());
    }
    ~SmallDisk() { ::umount2(at_.c_str(), MNT_DETACH); }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Takes every free byte with one file (not counted as content by the code under test).
    void fill() {
        const int fd = ::open((at_ / filler).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) failed("open the filler");
        static const char block[4096] = {};
        for (std::size_t size = sizeof block; size > 0; size /= 2) {
            while (::write(fd, block, size) == static_cast<ssize_t>(size)) {
            }
        }
        const int err = errno;
        ::close(fd);
        if (err != ENOSPC) failed("fill the disk", err);
    }
    // Gives the filler's space back.
    void free() { std::filesystem::remove(at_ / filler); }

    void readOnly(bool on) {
        if (::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | flags | (on ? MS_RDONLY : 0), nullptr) != 0)
            failed("remount " + at_.string());
    }

    static constexpr const char* filler = ".filler";

private:
    // A user namespace's mounts come with these locked on; asking for them keeps remounts legal.
    static constexpr unsigned long flags = MS_NODEV | MS_NOSUID | MS_NOEXEC;

    [[noreturn]] static void failed(const std::string& what, int err = errno) {
        throw std::runtime_error("SmallDisk: cannot " + what + ": " + std::strerror(err));
    }

    static void writeProc(const char* file, const std::string& text) {
        std::ofstream out(file);
        out << text;
        out.close();
        if (!out) failed(std::string("write ") + file);
    }

    static void enterPrivateMounts() {
        static bool entered = false;
        if (entered) return;
        if (::geteuid() == 0) {
            if (::unshare(CLONE_NEWNS) != 0) failed("make a mount namespace");
        } else {
            const uid_t uid = ::getuid();
            const gid_t gid = ::getgid();
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                failed("make a user and mount namespace (are unprivileged user namespaces allowed?)");
            writeProc("/proc/self/setgroups", "deny");
            writeProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
            writeProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        }
        // Mounts made from now on stay in this namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) failed("make the mounts private");
        entered = true;
    }

    std::filesystem::path at_;
};

}  // namespace uk::test
