// The byte streams the decoder's and the drawing's benchmarks run: the real
// pages beside the repository, those pages written over the page on show
// without a clear, and pages made of double-height rows whose heights change
// under each other.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Every .vd page of the shared corpus in name order, one stream; empty when
// the corpus is absent.
inline std::string CorpusStream() {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    const fs::path dir = ZL_SOURCE_DIR "/../shared/corpus";
    if (fs::is_directory(dir))
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().extension() == ".vd") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::string stream;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        stream.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return stream;
}

// The corpus with every clear screen turned into a cursor home: each page is
// written over the one before, so every change of attribute redraws the rest
// of its row.
inline std::string OverwrittenCorpusStream() {
    std::string stream = CorpusStream();
    std::replace(stream.begin(), stream.end(), '\x0c', '\x1e');
    return stream;
}

// Two pages, each written over the other without a clear: in the first the odd
// rows are double height, in the second the even ones, so every row changes
// between an upper and a lower half. Text, mosaics, new backgrounds and held
// mosaics in both.
inline std::string DoubleHeightStream() {
    // clang-format off
    static const char* const kText[] = {  // escape pairs kept apart from the letters after them
        "\033M\033CNEWS HEADLINE\033L small print",
        "\033D\033]\033M\033GWeather 12 degrees",
        "\033M\033Q\x7f\x7f,,,\033^ppp\033F double mosaic",
        "\033M\033A\033]\033WHeld \033Wsss\033^\033Chhh",
    };
    // clang-format on
    std::string stream = "\x0c";
    for (int page = 0; page < 2; ++page) {
        stream += "\x1e";
        for (int row = 1; row <= 24; ++row) {
            if (row % 2 == 1 - page) stream += kText[row % 4];
            else stream += "\033Fthe row below, a lower half or not";  // ESC F
            stream += "\r\n";
        }
    }
    return stream;
}
