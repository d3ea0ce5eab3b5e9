// How much a journal save costs over the bare minimum of a safe write (write, fsync, rename),
// and what it leaves on disk. Usage: store_bench [folder] (a fresh subfolder is made inside).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "common/hash.hpp"
#include "common/json_check.hpp"
#include "host/core/store/store.hpp"

namespace {

using namespace uk;
using Clock = std::chrono::steady_clock;

// Each measurement in compare is repeated this many times and reported by its median: with 7 runs,
// the fourth value after sorting.
constexpr int runs = 7;

// A journal-shaped JSON text of about `bytes` bytes; `mark` makes two texts of one size differ.
std::string journalOfSize(std::size_t bytes, int mark) {
    // Appends lesson objects until the text reaches `bytes`, so it overshoots by up to one lesson
    // plus "]}". `mark` sits in the header, so texts 1 and 2 of one size differ, and the
    // alternating saves in compare always change the content.
    std::string text = R"({"teacher":{"name":"Анна Сергеевна","mark":)" + std::to_string(mark) + R"(},"lessons":[)";
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        if (i) text += ',';
        // studentId cycles through 40 values (i % 40), so the same ids repeat across lessons.
        text += R"({"id":"l)" + std::to_string(i) + R"(","studentId":"s)" + std::to_string(i % 40) +
                R"(","date":"2025-03-05","time":"09:30","dur":60,"price":1500,"status":"done",)"
                R"("topic":"Квадратные уравнения, разбор ошибок \"домашки\"","grade":5})";
    }
    return text + "]}";
}

double millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes a copy, so the caller's samples stay in their order. The vector must not be empty; with an
// even count the upper of the two middle values is returned.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timed(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return millis(Clock::now() - start);
}

// The baseline safe write: the whole text goes to "<target>.tmp", then fsync, close, and a rename
// over the target. Any failure ends the process with exit code 1.
void plainWrite(const fs::path& target, const std::string& bytes) {
    const fs::path temp = target.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::size_t done = 0;
    // write may take only part of the text, so the loop goes on until all is written. A return of
    // zero or less ends it, and the check below then reports the mismatch.
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (fd < 0 || done != bytes.size() || ::fsync(fd) != 0 || ::close(fd) != 0 ||
        ::rename(temp.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "plain write failed\n");
        std::exit(1);
    }
}

struct Usage {
    std::uintmax_t bytes = 0;
    int files = 0;
};

// Counts and sums only regular files, found recursively; folders add nothing to either number.
Usage usageOf(const fs::path& folder) {
    Usage usage;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) usage.bytes += entry.file_size(), ++usage.files;
    }
    return usage;
}

double mb(std::uintmax_t bytes) {
    return static_cast<double>(bytes) / 1e6;
}

// The journal goes in root/data/journal.json and documents in root/docs. If opening fails, the
// store's own error text is printed before exiting.
std::unique_ptr<Store> openStore(const fs::path& root) {
    auto store = Store::Open(root / "data" / "journal.json", root / "docs");
    if (!store) {
        std::fprintf(stderr, "%s\n", store.error().text.c_str());
        std::exit(1);
    }
    return std::move(store).value();
}

void mustSave(Store& store, const std::string& text) {
    if (auto error = store.Save(text)) {
        std::fprintf(stderr, "%s\n", error->text.c_str());
        std::exit(1);
    }
}

void compare(const fs::path& root, std::size_t size) {
    const std::string texts[2] = {journalOfSize(size, 1), journalOfSize(size, 2)};
    auto store = openStore(root);
    // Puts the first text on disk with the plain write, so Load has a journal to read before any
    // timed Save. A failed Load exits with code 1 and prints nothing.
    plainWrite(store->DataFile(), texts[0]);
    if (!store->Load()) std::exit(1);
    const double first = timed([&] { mustSave(*store, texts[1]); });  // also writes the day's copy

    std::vector<double> save, plain, check, hash, poll;
    for (int i = 0; i < runs; ++i) {
        // Alternating texts[0] and texts[1] makes every timed save and plain write replace the
        // content with a different text of the same size.
        const std::string& text = texts[i % 2];
        save.push_back(timed([&] { mustSave(*store, text); }));
        plain.push_back(timed([&] { plainWrite(root / "plain.json", text); }));
        check.push_back(timed([&] { (void)isValidJson(text); }));
        hash.push_back(timed([&] { (void)hashOf(text); }));
        // Runs right after the store's own save, so this times the case where nothing outside has
        // changed the file.
        poll.push_back(timed([&] { (void)store->CheckExternal(); }));
    }
    // For example, a Save median of 30 ms against a plain median of 20 ms prints a ratio of 1.50.
    const double ratio = median(save) / median(plain);
    std::printf(
        "journal %.1f MB: Save median %.1f ms (first of the day %.1f ms), write+fsync+rename median %.1f ms, "
        "ratio %.2f\n",
        mb(texts[0].size()), median(save), first, median(plain), ratio);
    std::printf("  inside Save: JSON check %.1f ms, SHA-256 %.1f ms (of the new text)\n", median(check), median(hash));
    std::printf("  change check with nothing changed (every 15 s): %.3f ms\n", median(poll));
    fs::remove(root / "plain.json");
    const Usage data = usageOf(root / "data"), copies = usageOf(store->AutoDir());
    std::printf("  left on disk: data folder %.1f MB in %d file(s), autocopies %.1f MB in %d file(s), no log lines\n",
                mb(data.bytes), data.files, mb(copies.bytes), copies.files);
}

// Saves once a day for `days` days and reports what the autocopies folder holds at the end.
void copiesOverDays(const fs::path& root, std::size_t size, int days) {
    const std::string text = journalOfSize(size, 3);
    auto store = openStore(root);
    // Starts from now and moves a fake clock 24 hours forward before each save, so each of the
    // `days` saves falls on a new day as the store sees it.
    auto day = std::chrono::system_clock::now();
    for (int i = 0; i < days; ++i) {
        day += std::chrono::hours(24);
        // The lambda captures `day` by value, so each iteration installs a fixed time that later
        // changes to `day` do not affect.
        store->SetClock([day] { return day; });
        mustSave(*store, text);
    }
    const Usage copies = usageOf(store->AutoDir());
    std::printf("after %d days of saves of the %.1f MB journal: autocopies %.1f MB in %d files\n", days,
                mb(text.size()), mb(copies.bytes), copies.files);
}

}  // namespace

int main(int argc, char** argv) {
    // Without an argument the system's temporary folder is used. mkdtemp replaces the XXXXXX in
    // `pattern` in place and creates the folder, so runs never share files.
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    std::string pattern = (base / "store-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path root = pattern;
    std::printf("store bench in %s, median of %d runs\n", root.c_str(), runs);
    // Each case gets its own subfolder, so the sizes reported on disk never mix between cases.
    compare(root / "2mb", 2'000'000);
    compare(root / "20mb", 20'000'000);
    copiesOverDays(root / "days", 2'000'000, 65);
    fs::remove_all(root);
    return 0;
}
