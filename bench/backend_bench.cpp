// The back end in process: OpenMarkdownPath and SaveMarkdown as a page call takes them
// (the request's JSON parsed, the real App, the answer encoded as JSON text), against the
// floor of reading the same file whole and validating its UTF-8.
//     quillion_backend_bench RUNS FILE...
// One JSON line per measurement: {"figure","subject","doc","run","ms"}.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/dispatcher.hpp"
#include "bridge/gate.hpp"
#include "bridge/scripts.hpp"
#include "core/app.hpp"
#include "core/embedded_tree.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Opening at the end makes tellg report the file's size, so the string is allocated once and
// filled by a single read.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// A plain validator: the floor any reader of UTF-8 text pays.
bool validUtf8(const std::string& text) {
    // Bytes are compared as unsigned, because where char is signed a byte from 0x80 up is negative
    // and would pass the ASCII test.
    const auto* byte = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = byte + text.size();
    while (byte < end) {
        if (*byte < 0x80) { ++byte; continue; }
        // The lead byte's high bits tell how many continuation bytes follow: 0xC3 >> 5 is 0x6, so
        // one; 0xE2 >> 4 is 0xE, so two; 0xF0 >> 3 is 0x1E, so three. A stray continuation byte
        // such as 0x80 matches none and gives -1.
        int more = (*byte >> 5) == 0x6 ? 1 : (*byte >> 4) == 0xE ? 2 : (*byte >> 3) == 0x1E ? 3 : -1;
        // The distance to the end counts the lead byte too. A three-byte sequence with two bytes
        // left gives 2 <= 2 and fails here, before byte[i] could read past the text.
        if (more < 0 || end - byte <= more) return false;
        for (int i = 1; i <= more; ++i) {
            if ((byte[i] & 0xC0) != 0x80) return false;
        }
        byte += more + 1;
    }
    return true;
}

// Wall time in milliseconds on a clock that system time changes don't move. An exception from work
// passes through, so a failed call yields no figure.
template <typename Work>
double timed(Work&& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A page call as the shell receives it: JSON text in, JSON text out.
std::size_t pageCall(const quillion::bridge::Dispatcher& dispatcher, const std::string& body) {
    const std::string uri(quillion::bridge::appStartUrl);
    // The secret here must equal the "secret" member of the bodies main builds, and the URI must
    // lie under the app's origin, or acceptCall returns nothing.
    const auto call = quillion::bridge::acceptCall(body, uri, "bench");
    if (!call) throw std::runtime_error("the bench's call was refused");
    const auto answer = dispatcher.call(call->method, call->args);
    // A rejection becomes an exception, so a quick failure is never reported as a fast open or
    // save.
    if (!answer.ok) throw std::runtime_error(answer.error);
    return quillion::bridge::encodeAnswer(answer).size();
}

void report(const char* subject, const std::string& doc, int run, double ms) {
    std::cout << nlohmann::json{{"figure", "backend"}, {"subject", subject}, {"doc", doc},
                                {"run", run}, {"ms", ms}}.dump()
              << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: quillion_backend_bench RUNS FILE...\n";
        return 2;
    }
    static constexpr unsigned char page[] = {'<', 'p', '>'};
    static const quillion::EmbeddedFile files[] = {{"ui/dist/index.html", "text/html", page}};
    auto app = quillion::App::New(quillion::EmbeddedTree(files), {});
    if (!app) {
        std::cerr << app.error().message << '\n';
        return 1;
    }
    const quillion::bridge::Dispatcher dispatcher(**app);
    // The process id keeps two benches running at once out of each other's folder.
    const fs::path scratch = fs::temp_directory_path() / ("quillion-backend-bench-" + std::to_string(::getpid()));
    fs::create_directories(scratch);

    const int runs = std::stoi(argv[1]);
    try {
        for (int run = 0; run < runs; ++run) {
            for (int i = 2; i < argc; ++i) {
                const std::string path = fs::absolute(argv[i]).string();
                const std::string doc = fs::path(path).stem().string();
                // The content is read and both request bodies are built before any timer starts,
                // so the figures cover only the call itself.
                const std::string content = readWhole(path);
                const std::string savePath = (scratch / (doc + ".md")).string();
                const std::string openBody =
                    nlohmann::json{{"secret", "bench"}, {"method", "OpenMarkdownPath"}, {"args", {path}}}.dump();
                const std::string saveBody =
                    nlohmann::json{{"secret", "bench"}, {"method", "SaveMarkdown"}, {"args", {savePath, content}}}.dump();
                // The result leaves the lambda so that it can be checked after timing. A file that
                // fails stops the bench before its page calls, though its floor line is already
                // printed.
                bool valid = false;
                report("read + validate UTF-8", doc, run, timed([&] { valid = validUtf8(readWhole(path)); }));
                if (!valid) throw std::runtime_error(path + " is not UTF-8");
                report("OpenMarkdownPath", doc, run, timed([&] { pageCall(dispatcher, openBody); }));
                report("SaveMarkdown", doc, run, timed([&] { pageCall(dispatcher, saveBody); }));
            }
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        fs::remove_all(scratch);
        return 1;
    }
    fs::remove_all(scratch);
    return 0;
}
