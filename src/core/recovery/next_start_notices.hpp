#pragma once
// Notices meant for the user at a close, such as where unsaved edits were kept: the window is
// going away then, so they are kept in a private file of the data folder and shown by the
// next start. Thread-safe.
#include <mutex>
#include <string>
#include <vector>

#include "core/error.hpp"

namespace quillion {

class NextStartNotices {
public:
    // Kept in dataFolder's "notices-for-next-start.json"; dataFolder "" keeps nothing.
    explicit NextStartNotices(const std::string& dataFolder);

    Result<void> add(const std::string& text);
    // Every notice kept so far, oldest first; the file is gone afterwards. A file that cannot
    // be read gives none.
    std::vector<std::string> take();

private:
    std::mutex mu_;
    std::string file_;
};

}  // namespace quillion
