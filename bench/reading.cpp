// How fast LineReader reads: a whole file of a few hundred megabytes line by line against a
// plain read()+memchr loop over the same bytes, and the first 20 lines of a gigabyte file
// against a file of 20 lines (the reader streams, so the size of the file must not matter).
//
//   bench_reading [scratch-folder] [megabytes]
//
// The scratch folder (default /tmp/kelvarn-bench) keeps the generated files between runs.
#include "store/LineReader.h"

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Writes lines of game-like text ended by CR LF until the file has the given size; keeps a
// file of that size from an earlier run.
void makeFile(const std::filesystem::path& path, std::uintmax_t bytes) {
    std::error_code error;
    if (std::filesystem::file_size(path, error) == bytes)
        return;
    std::fprintf(stderr, "writing %s (%ju MB)\n", path.c_str(), bytes >> 20);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string block;
    for (int k = 0; block.size() < (1u << 20); ++k)
        block += "Cell " + std::to_string(k) + ", the Hall of the Dragon King" +
                 std::string(static_cast<std::size_t>(k % 23), '.') + "\r\n";
    std::uintmax_t written = 0;
    while (written < bytes) {
        const std::size_t part =
            static_cast<std::size_t>(std::min<std::uintmax_t>(block.size(), bytes - written));
        out.write(block.data(), static_cast<std::streamsize>(part));
        written += part;
    }
}

struct Count {
    std::uint64_t lines = 0;
    std::uint64_t bytes = 0;
};

Count readWithLineReader(const std::string& path) {
    Count count;
    LineReader reader;
    if (reader.open(QString::fromStdString(path))) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        std::exit(1);
    }
    std::string line;
    while (!reader.atEnd()) {
        reader.readLine(line);
        count.bytes += line.size();
        ++count.lines;
    }
    reader.close();
    return count;
}

// The floor: read() in chunks of the same size as LineReader's, memchr for each CR.
Count readWithMemchr(const std::string& path) {
    Count count;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::vector<char> buffer(64 * 1024);
    std::uint64_t lineLength = 0;
    bool afterCr = false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got <= 0)
            break;
        const char* at = buffer.data();
        const char* end = at + got;
        if (afterCr && *at == '\n')
            ++at;
        afterCr = false;
        while (at < end) {
            const char* cr = static_cast<const char*>(std::memchr(at, '\r', end - at));
            if (!cr) {
                lineLength += static_cast<std::uint64_t>(end - at);
                break;
            }
            count.bytes += lineLength + static_cast<std::uint64_t>(cr - at);
            ++count.lines;
            lineLength = 0;
            at = cr + 1;
            if (at == end)
                afterCr = true;
            else if (*at == '\n')
                ++at;
        }
    }
    if (lineLength > 0) {
        count.bytes += lineLength;
        ++count.lines;
    }
    ::close(fd);
    return count;
}

// Seconds for opening the file, reading its first 20 lines and closing it.
double firstTwentyLines(const std::string& path) {
    const auto start = Clock::now();
    LineReader reader;
    reader.open(QString::fromStdString(path));
    std::size_t bytes = 0;
    for (int k = 0; k < 20; ++k)
        bytes += reader.readLine().size();
    reader.close();
    const double seconds = secondsSince(start);
    if (bytes == 0 || reader.error()) {
        std::fprintf(stderr, "%s: 20 lines could not be read\n", path.c_str());
        std::exit(1);
    }
    return seconds;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "/tmp/kelvarn-bench";
    const std::uintmax_t megabytes = argc > 2 ? std::stoull(argv[2]) : 300;
    std::filesystem::create_directories(folder);
    const std::string lines = (folder / "lines.txt").string();
    const std::string huge = (folder / "gigabyte.txt").string();
    const std::string small = (folder / "twenty.txt").string();
    const std::string medium = (folder / "megabyte.txt").string();
    makeFile(lines, megabytes << 20);
    makeFile(huge, 1ull << 30);
    makeFile(medium, 1ull << 20);
    {
        std::ofstream out(small, std::ios::binary | std::ios::trunc);
        for (int k = 1; k <= 20; ++k)
            out << "Cell " << k << ", the Hall of the Dragon King\r\n";
    }

    // Whole file: alternate the two readers so that both meet the same page cache.
    readWithMemchr(lines); // warms the cache
    std::vector<double> readerTimes;
    std::vector<double> memchrTimes;
    Count byReader;
    Count byMemchr;
    for (int run = 0; run < 5; ++run) {
        auto start = Clock::now();
        byReader = readWithLineReader(lines);
        readerTimes.push_back(secondsSince(start));
        start = Clock::now();
        byMemchr = readWithMemchr(lines);
        memchrTimes.push_back(secondsSince(start));
    }
    if (byReader.lines != byMemchr.lines || byReader.bytes != byMemchr.bytes) {
        std::fprintf(stderr, "the readers disagree: %ju/%ju lines, %ju/%ju bytes\n",
                     static_cast<std::uintmax_t>(byReader.lines),
                     static_cast<std::uintmax_t>(byMemchr.lines),
                     static_cast<std::uintmax_t>(byReader.bytes),
                     static_cast<std::uintmax_t>(byMemchr.bytes));
        return 1;
    }
    const double readerSeconds = median(readerTimes);
    const double memchrSeconds = median(memchrTimes);
    const double mb = static_cast<double>(megabytes);
    std::printf("whole file (%ju MB, %ju lines), median of 5:\n", megabytes,
                static_cast<std::uintmax_t>(byReader.lines));
    std::printf("  LineReader::readLine  %7.3f s  %7.0f MB/s\n", readerSeconds, mb / readerSeconds);
    std::printf("  read + memchr         %7.3f s  %7.0f MB/s\n", memchrSeconds, mb / memchrSeconds);
    std::printf("  ratio readLine/memchr %7.2f  (goal <= 2)\n", readerSeconds / memchrSeconds);

    // First 20 lines, many times each, alternated. A file shorter than the reader's first
    // chunk (64 KiB) costs a little less, as fewer bytes are copied; from there on the size of
    // the file must make no difference.
    std::vector<double> hugeTimes;
    std::vector<double> mediumTimes;
    std::vector<double> smallTimes;
    for (int run = 0; run < 2000; ++run) {
        hugeTimes.push_back(firstTwentyLines(huge));
        mediumTimes.push_back(firstTwentyLines(medium));
        smallTimes.push_back(firstTwentyLines(small));
    }
    const double hugeSeconds = median(hugeTimes);
    const double mediumSeconds = median(mediumTimes);
    const double smallSeconds = median(smallTimes);
    std::printf("first 20 lines (open, 20 x readLine, close), median of 2000:\n");
    std::printf("  1 GB file             %7.1f us\n", hugeSeconds * 1e6);
    std::printf("  1 MB file             %7.1f us\n", mediumSeconds * 1e6);
    std::printf("  20-line file          %7.1f us\n", smallSeconds * 1e6);
    std::printf("  ratio 1 GB/20 lines   %7.2f\n", hugeSeconds / smallSeconds);
    std::printf("  ratio 1 GB/1 MB       %7.2f\n", hugeSeconds / mediumSeconds);
    return 0;
}
