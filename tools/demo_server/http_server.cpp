/*
 * Serves files from a folder over plain HTTP on a detached thread, along with a gzip-compressed
 * manifest built once at startup. start_demo_http_server reads every regular file under the folder
 * into memory with list_folder and writes one manifest line per file. It then binds a socket and
 * hands the socket, the file map and the manifest to the thread. serve answers each accepted
 * connection in turn: one GET, one response, then close. Files changed after startup are not seen.
 */
#include "tools/demo_server/http_server.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct pack_file {
    std::string hash;
    std::string data;
};

// The client never hashes: any stable text of 20 lowercase hex digits that
// changes with the content will do.
std::string content_hash(const std::string& data) {
    // Two 64-bit running mixes of the bytes. The text is the 16 hex digits of a followed by the
    // low 4 hex digits of b, 20 lowercase digits in all.
    uint64_t a = 1469598103934665603ull, b = 0x9e3779b97f4a7c15ull;
    for (unsigned char c : data) {
        a = (a ^ c) * 1099511628211ull;
        b = (b + c) * 0xff51afd7ed558ccdull;
    }
    char text[40];
    snprintf(text, sizeof text, "%016llx%04llx", (unsigned long long)a,
             (unsigned long long)(b & 0xffff));
    return text;
}

// Accepts a name only if it is non-empty, is not . or .., and uses only letters, digits, dot,
// underscore, space and hyphen. Any other name, including one with a slash, is skipped by
// list_folder.
bool plain_component(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (!isalnum((unsigned char)c) && !strchr("._ -", c)) return false;
    return true;
}

void list_folder(const std::string& dir, const std::string& prefix,
                 std::map<std::string, pack_file>* files) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (!plain_component(name)) continue;
        std::string path = dir + "/" + name;
        struct stat st;
        // lstat does not follow symbolic links, so links are neither listed nor descended into;
        // only directories and regular files are taken.
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            list_folder(path, prefix + name + "/", files);
        } else if (S_ISREG(st.st_mode)) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream data;
            // Keys are paths relative to the pack folder with / separators, for example
            // sounds/door.ogg.
            data << in.rdbuf();
            (*files)[prefix + name] = {content_hash(data.str()), data.str()};
        }
    }
    closedir(d);
}

std::string gzip(const std::string& text) {
    z_stream z{};
    // Window bits 15 + 16 ask zlib for a gzip wrapper rather than a zlib stream. deflateBound plus
    // some slack sizes the buffer so that one Z_FINISH call completes the output.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, text.size()) + 32, '\0');
    z.next_in = (Bytef*)text.data();
    z.avail_in = (uInt)text.size();
    z.next_out = (Bytef*)&out[0];
    z.avail_out = (uInt)out.size();
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string percent_decoded(const std::string& path) {
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        // Decodes %XX into one byte; a % not followed by two hex digits is kept as it is.
        if (path[i] == '%' && i + 2 < path.size() && isxdigit((unsigned char)path[i + 1]) &&
            isxdigit((unsigned char)path[i + 2])) {
            out += (char)strtol(path.substr(i + 1, 2).c_str(), nullptr, 16);
            i += 2;
        } else {
            out += path[i];
        }
    }
    return out;
}

std::string answer(int code, const char* reason, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(code) + " " + reason +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

void serve(int fd, const std::map<std::string, pack_file>& files, const std::string& list) {
    std::string request;
    char buffer[4096];
    // Reads until the blank line that ends the headers, 16384 bytes, 5 seconds without data, or
    // the peer closing. A request body is never read.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, n);
    }
    std::string response = answer(400, "Bad Request", "");
    size_t a = request.find(' ');
    size_t b = a == std::string::npos ? a : request.find(' ', a + 1);
    // Only a GET with a second space, before the version, is answered; anything else gets 400. For
    // example, GET /soundpack/a%20b.ogg HTTP/1.1 decodes to /soundpack/a b.ogg and looks up the
    // key a b.ogg.
    if (request.compare(0, 4, "GET ") == 0 && b != std::string::npos) {
        std::string path = percent_decoded(request.substr(a + 1, b - a - 1));
        const std::string root = "/soundpack/";
        auto found = path.compare(0, root.size(), root) == 0 ? files.find(path.substr(root.size()))
                                                             : files.end();
        // The manifest name is checked before the file map, so a file of that name in the folder
        // is never served.
        if (path == root + "file_manifest_audio.txt.gz")
            response = answer(200, "OK", list);
        else if (found != files.end())
            response = answer(200, "OK", found->second.data);
        else
            response = answer(404, "Not Found", "");
        fprintf(stderr, "vexor-demo-server: http GET %s\n", path.c_str());
    }
    // Sends until everything is out or an error occurs. MSG_NOSIGNAL keeps a closed peer from
    // raising SIGPIPE.
    for (size_t at = 0; at < response.size();) {
        ssize_t n = send(fd, response.data() + at, response.size() - at, MSG_NOSIGNAL);
        if (n <= 0) break;
        at += (size_t)n;
    }
    close(fd);
}

} // namespace

int start_demo_http_server(const std::string& host_port, const std::string& pack_dir) {
    auto files = std::make_shared<std::map<std::string, pack_file>>();
    list_folder(pack_dir, "", files.get());
    std::string text = "# Demo sound pack\n";
    for (const auto& f : *files)
        text += f.second.hash + " " + std::to_string(f.second.data.size()) + " " + f.first + "\n";
    auto list = std::make_shared<std::string>(gzip(text));

    size_t colon = host_port.rfind(':');
    if (colon == std::string::npos) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // atoi gives 0 for a missing or non-numeric port, which lets the system pick one; getsockname
    // below reads the port actually bound.
    address.sin_port = htons((uint16_t)atoi(host_port.c_str() + colon + 1));
    if (inet_pton(AF_INET, host_port.substr(0, colon).c_str(), &address.sin_addr) != 1) return -1;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (fd < 0 || bind(fd, (sockaddr*)&address, sizeof address) != 0 || listen(fd, 16) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    socklen_t size = sizeof address;
    getsockname(fd, (sockaddr*)&address, &size);
    fprintf(stderr, "vexor-demo-server: web host on port %d, %zu pack files\n",
            ntohs(address.sin_port), files->size());
    // The thread holds its own shared_ptr copies of the file map and manifest, so both outlive
    // this call. It runs until accept fails with an error other than EINTR or ECONNABORTED.
    std::thread([fd, files, list] {
        for (;;) {
            int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return;
            }
            serve(client, *files, *list);
        }
    }).detach();
    return ntohs(address.sin_port);
}
