#pragma once

// What a reader of a PDF sees first: whether it starts as a PDF, its page count and the media box
// of its first page.

#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace testsupport {

struct PdfSummary {
    bool header = false;
    int pages = 0;
    std::vector<double> mediaBox;
};

template <class Bytes> PdfSummary summarizePdf(const Bytes& data) {
    const std::string text(data.begin(), data.end());
    PdfSummary summary;
    summary.header = text.rfind("%PDF-", 0) == 0;
    const std::regex page(R"(/Type\s*/Page[^s])");
    summary.pages = static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), page), {}));
    std::smatch box;
    if (std::regex_search(text, box, std::regex(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+))")))
        for (int i = 1; i <= 4; ++i) summary.mediaBox.push_back(std::stod(box[i]));
    return summary;
}

} // namespace testsupport
