#include "archivers/ArchiveRewrite.h"

#include <algorithm>
#include <map>

#include "archivers/NewArchive.h"
#include "archivers/Reason.h"
#include "archivers/ZipWriting.h"

namespace archivers {

namespace {

constexpr std::uint16_t utf8NameFlag = 0x0800;

// Where each member that stays has gone, and what the new member's headers say.
struct Copied {
    std::map<std::uint64_t, std::uint64_t> movedTo;  // index: the new local offset
    std::optional<NewMember> replacement;
    std::optional<NewMember> added;
};

// The members that stay, in the order they lay, runs of them that lie one after the other
// copied in one piece, the new member in the place of the one it replaces or after them all.
[[nodiscard]] Copied copyMembers(NewArchive& out, std::vector<const MemberExtent*> inOrder,
                                 const Rewrite& rewrite, Progress& progress) {
    std::sort(inOrder.begin(), inOrder.end(), [](const MemberExtent* a, const MemberExtent* b) {
        return a->record.localOffset < b->record.localOffset;
    });
    if (!inOrder.empty()) {
        out.copy(0, inOrder.front()->record.localOffset);  // a self-extractor's stub, say
    }
    Copied copied;
    for (std::size_t i = 0; i < inOrder.size();) {
        const MemberExtent& first = *inOrder[i];
        if (rewrite.replaced == first.index) {
            copied.replacement = out.writeMember(*rewrite.input, first.record.name,
                                                 first.record.flags & utf8NameFlag, progress);
            ++i;
            continue;
        }
        const std::uint64_t from = first.record.localOffset;
        std::uint64_t to = first.end;
        for (; i < inOrder.size() && rewrite.replaced != inOrder[i]->index &&
               inOrder[i]->record.localOffset >= from && inOrder[i]->record.localOffset <= to;
             ++i) {
            copied.movedTo[inOrder[i]->index] =
                out.size() + (inOrder[i]->record.localOffset - from);
            to = std::max(to, inOrder[i]->end);
        }
        out.copy(from, to - from);
    }
    if (rewrite.input != nullptr && !rewrite.replaced) {
        copied.added = out.writeMember(*rewrite.input, rewrite.addedName,
                                       nameFlags(rewrite.addedName), progress);
    }
    return copied;
}

// The directory in its order, each record at its member's new place, and the end records.
void writeDirectory(NewArchive& out, const ArchiveFile& archive,
                    const std::vector<MemberExtent>& layout, const Rewrite& rewrite,
                    const Copied& copied) {
    const std::uint64_t directoryAt = out.size();
    std::uint64_t entries = 0;
    for (const auto& extent : layout) {
        if (rewrite.removed.contains(extent.index)) {
            continue;
        }
        ++entries;
        out.write(rewrite.replaced == extent.index
                      ? centralRecordBytes(*copied.replacement)
                      : movedRecordBytes(extent.record, copied.movedTo.at(extent.index)));
    }
    if (copied.added) {
        ++entries;
        out.write(centralRecordBytes(*copied.added));
    }
    const DirectoryEnd& end = archive.end();
    const Bytes comment = archive.bytes().subspan(end.endsAt - end.commentSize, end.commentSize);
    out.write(endRecordBytes(entries, directoryAt, out.size() - directoryAt,
                             {reinterpret_cast<const char*>(comment.data()), comment.size()}));
}

}  // namespace

void rewriteArchive(const ArchiveFile& archive, ArchiveLock& lock,
                    const std::vector<MemberExtent>& layout, const Rewrite& rewrite,
                    const std::string& shown, Progress& progress) {
    std::vector<const MemberExtent*> staying;
    for (const auto& extent : layout) {
        if (!rewrite.removed.contains(extent.index)) {
            staying.push_back(&extent);
        }
    }
    if (staying.empty() && rewrite.input == nullptr) {
        removeArchive(lock, shown, progress);
        return;
    }
    NewArchive out(archive, lock, shown, progress);
    const Copied copied = copyMembers(out, std::move(staying), rewrite, progress);
    progress.now("writing the directory of the new " + named(shown));
    writeDirectory(out, archive, layout, rewrite, copied);
    out.commit();
}

}  // namespace archivers
