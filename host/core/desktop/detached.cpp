#include "host/core/desktop/detached.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

extern char** environ;

namespace uk {

Status startDetached(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::filesystem::path& folder) {
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // Only the standard three: this process's files, locks and sockets stay its own.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own: closing this program's terminal or process group leaves it running.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return fail(std::strerror(rc));
    return ok();
}

}  // namespace uk
