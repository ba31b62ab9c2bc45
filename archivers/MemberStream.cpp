#include "archivers/MemberStream.h"

#include <unistd.h>

#include "archivers/ArchiveNames.h"
#include "archivers/MemberData.h"

namespace archivers {

namespace {

// Pages handed back at a time, at least.
constexpr std::size_t kReleaseBatch = 1024 * 1024;

[[nodiscard]] std::size_t pageBelow(std::size_t offset) {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return offset / page * page;
}

// Where the reading of one member has got to in the archive, told to the pass.
class Passed {
public:
    Passed(const ArchiveFile& archive, Bytes data, ArchivePass& pass)
        : dataAt_(static_cast<std::size_t>(data.data() - archive.bytes().data())),
          end_(dataAt_ + data.size()),
          pass_(pass) {}
    Passed(const Passed&) = delete;
    Passed& operator=(const Passed&) = delete;
    // Done with, read to its end or not: the rest of it is read no more.
    ~Passed() { pass_.passed(end_); }

    // The stored bytes up to `read` (from the data's start) are done with.
    void upTo(std::size_t read) { pass_.passed(dataAt_ + read); }

private:
    std::size_t dataAt_;
    std::size_t end_;
    ArchivePass& pass_;
};

}  // namespace

ArchivePass::~ArchivePass() {
    mapping_.release(released_, mapping_.bytes().size() - released_);
}

void ArchivePass::passed(std::size_t offset) {
    const std::size_t to = pageBelow(offset);
    if (to >= released_ + kReleaseBatch) {
        mapping_.release(released_, to - released_);
        released_ = to;
    }
}

Reading streamMember(const ArchiveFile& archive, const MemberRecord& record, Progress& progress,
                     const DataVisitor& visit) {
    ArchivePass pass(archive);
    return streamMember(archive, record, progress, visit, pass);
}

Reading streamMember(const ArchiveFile& archive, const MemberRecord& record, Progress& progress,
                     const DataVisitor& visit, ArchivePass& pass) {
    requireReadable(record, escaped(record.name), progress);
    const StoredMember stored = archive.member(record, progress);
    Passed passed(archive, stored.data, pass);
    return readMember(stored.data, stored.place.record, visit,
                      [&](std::size_t used) { passed.upTo(used); });
}

}  // namespace archivers
