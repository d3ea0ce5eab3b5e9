/*
 * Runs a TLS web server as a child process for the length of one object, so tests can publish
 * files and point a client at them. The constructor opens the folder to other users, makes the
 * certificates, then tries up to five free ports until the server accepts connections on one,
 * throwing with the server's error log if none works. Tests then write files with put() and hand
 * out url() and authority() to the code under test. The destructor stops the server before the
 * folder goes away, because member destructors run after the destructor's body.
 */
#pragma once
// The product's update site for tests: nginx from Debian on a free loopback port, over TLS with a
// certificate of a throw-away authority made by openssl, serving the files a test puts in www().
// "/slow/…" is served at 64 KiB a second.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "common/testing/temp_folder.hpp"

// Passed to posix_spawn, so the server runs with this test's environment.
extern char** environ;

namespace uk::test {

class UpdateSite {
public:
    UpdateSite() {
        std::filesystem::permissions(folder_.path(), std::filesystem::perms(0755));  // nginx's workers read it
        std::filesystem::create_directories(www() / "slow");
        makeCertificates();
        // A port found free can be taken before the server binds it; start() then returns with
        // pid_ still zero and the loop picks another port.
        for (int attempt = 0; attempt < 5 && !pid_; ++attempt) start(freePort());
        if (!pid_) throw std::runtime_error("nginx did not start: " + readText(folder_ / "error.log"));
    }
    ~UpdateSite() {
        // A pid_ of zero means no server was started, so there is nothing to stop or reap.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    UpdateSite(const UpdateSite&) = delete;
    UpdateSite& operator=(const UpdateSite&) = delete;

    std::filesystem::path www() const { return folder_ / "www"; }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
    // The authority's certificate: what the program is told to trust for this site.
    std::string authority() const { return readText(folder_ / "ca.pem"); }

    // The path must start with "/", which substr(1) drops so the file lands under www(); an empty
    // path throws std::out_of_range.
    void put(const std::string& path, const std::string& bytes) const { test::put(www() / path.substr(1), bytes); }

private:
    static std::string readText(const std::filesystem::path& path) { return test::get(path); }

    // Output is thrown away; a nonzero exit status throws with the command, which is all there is
    // to go by.
    void run(const std::string& command) const {
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
            throw std::runtime_error("failed: " + command);
    }

    // The authority is self-signed, and it signs the site's request with the IP name from ext.cnf;
    // -nodes leaves the keys unencrypted so the server reads them without a passphrase. Both last
    // two days.
    void makeCertificates() const {
        const auto d = folder_.path().string();
        std::ofstream(folder_ / "ext.cnf") << "subjectAltName=IP:127.0.0.1\n";
        run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=uk-test-ca -keyout " +
            d + "/ca.key -out " + d + "/ca.pem");
        run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=127.0.0.1 -keyout " + d +
            "/site.key -out " + d + "/site.csr");
        run("openssl x509 -req -days 2 -in " + d + "/site.csr -CA " + d + "/ca.pem -CAkey " + d + "/ca.key -CAcreateserial -out " +
            d + "/site.pem -extfile " + d + "/ext.cnf");
    }

    // Binding port 0 makes the kernel choose a free port, which getsockname reads back; closing
    // the socket releases it, so nothing holds the port afterwards.
    static int freePort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }

    // A completed connect on loopback is the sign that the server is listening.
    static bool accepts(int port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return connected;
    }

    void start(int port) {
        const auto d = folder_.path().string();
        // "daemon off" keeps the spawned process as the server, so waitpid and kill reach it.
        // Every temporary path points inside the folder, and under root "user root" stops the
        // workers from switching to another user who may not read the folder.
        std::ofstream(folder_ / "nginx.conf")
            << (::geteuid() == 0 ? "user root;\n" : "") << "daemon off;\nworker_processes 1;\npid " << d
            << "/nginx.pid;\nerror_log " << d << "/error.log;\nevents { worker_connections 64; }\nhttp {\n"
            << "  access_log off;\n  client_body_temp_path " << d << "/body;\n  proxy_temp_path " << d
            << "/proxy;\n  fastcgi_temp_path " << d << "/fastcgi;\n  uwsgi_temp_path " << d << "/uwsgi;\n  scgi_temp_path " << d
            << "/scgi;\n  server {\n    listen 127.0.0.1:" << port << " ssl;\n    ssl_certificate " << d
            << "/site.pem;\n    ssl_certificate_key " << d << "/site.key;\n    root " << d
            << "/www;\n    location /slow/ { limit_rate 64k; }\n  }\n}\n";
        // -p, -c and -e point the prefix, the configuration and the early error log at the folder,
        // so startup errors end up in error.log too.
        const std::string binary = "/usr/sbin/nginx", conf = d + "/nginx.conf", errorLog = d + "/error.log";
        std::vector<std::string> args{binary, "-p", d, "-c", conf, "-e", errorLog};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (::posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("nginx is missing: bash tools/setup.sh installs it");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Three outcomes: the child exits (pid_ stays 0 and the caller retries), the port accepts
        // (pid_ and port_ are set), or 20 seconds pass and the child is killed and reaped, leaving
        // pid_ at 0.
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) return;  // the port was taken: another try
            if (accepts(port)) {
                pid_ = pid;
                port_ = port;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }

    // Declared before pid_ and port_ and used in the constructor body, so the folder exists before
    // any certificate or configuration is written.
    TempFolder folder_;
    pid_t pid_ = 0;
    int port_ = 0;
};

}  // namespace uk::test
