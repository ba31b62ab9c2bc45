#include "archivers/ArchiveRewrite.h"

#include <algorithm>
#include <map>

#include "archivers/NewArchive.h"
#include "archivers/Reason.h"
#include "archivers/ZipWriting.h"
#include "dos/DosError.h"

namespace archivers {

namespace {

// Where each member that stays has gone, and what the new member's headers say.
struct Copied {
    std::map<std::uint64_t, std::uint64_t> movedTo;  // index: the new local offset
    std::optional<MemberRecord> replacement;
    std::string added;  // the central records of the members added
};

[[nodiscard]] std::vector<const MemberExtent*> byOffset(const std::vector<MemberExtent>& layout) {
    std::vector<const MemberExtent*> inOrder;
    inOrder.reserve(layout.size());
    for (const auto& extent : layout) {
        inOrder.push_back(&extent);
    }
    std::sort(inOrder.begin(), inOrder.end(), [](const MemberExtent* a, const MemberExtent* b) {
        return a->record.localOffset < b->record.localOffset;
    });
    return inOrder;
}

// Every byte between the first member and the directory belongs to a member or to a directory
// that an append of an earlier layout left behind, which the rewrite leaves out; bytes of
// anything else might be a file the directory lost, and are never dropped: the rewrite is
// refused.
void requireAccountedFor(const ArchiveFile& archive, const std::vector<const MemberExtent*>& all,
                         const std::string& shown, Progress& progress) {
    const Bytes bytes = archive.bytes();
    const auto accounted = [&](std::uint64_t from, std::uint64_t to) {
        while (from < to) {
            const std::size_t dead = deadDirectorySize(bytes.first(to), from);
            if (dead == 0) {
                return false;
            }
            from += dead;
        }
        return true;
    };
    std::uint64_t reached = all.empty() ? archive.end().offset : all.front()->record.localOffset;
    for (const MemberExtent* member : all) {
        if (!accounted(reached, member->record.localOffset)) {
            break;
        }
        reached = std::max(reached, member->end);
    }
    if (!accounted(reached, archive.end().offset)) {
        progress.now(named(shown) + " holds bytes between its members that are no member");
        throw dos::DosError(dos::ErrorCode::DiskMediaError);
    }
}

// The members that stay, in the order they lay, runs of them that lie one after the other
// copied in one piece, the new member in the place of the one it replaces, the added ones
// after them all.
// The bytes before the first member of the old archive (a self-extractor's stub, say) come
// first; a member that goes leaves none of its bytes, the first one too.
[[nodiscard]] Copied copyMembers(NewArchive& out, const std::vector<const MemberExtent*>& all,
                                 const Rewrite& rewrite, Progress& progress) {
    std::vector<const MemberExtent*> inOrder;
    for (const MemberExtent* extent : all) {
        if (!rewrite.removed.contains(extent->index)) {
            inOrder.push_back(extent);
        }
    }
    if (!all.empty()) {
        out.copy(0, all.front()->record.localOffset);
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
    if (rewrite.added != nullptr) {
        rewrite.added->forEach(progress, [&](const InputFile& input, std::string_view name) {
            copied.added +=
                centralRecordBytes(out.writeMember(input, name, nameFlags(name), progress));
        });
    }
    return copied;
}

// The directory in its order, each record at its member's new place (a local header whose
// record now needs ZIP64 says the same version), the end records, and whatever followed the
// old end record.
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
        if (rewrite.replaced == extent.index) {
            out.write(centralRecordBytes(*copied.replacement));
            continue;
        }
        const std::uint64_t offset = copied.movedTo.at(extent.index);
        if (const std::uint16_t version = movedVersion(extent.record, offset);
            version != extent.record.versionNeeded) {
            out.patch(offset, localHeaderWithVersion(
                                  archive.bytes().subspan(extent.record.localOffset), version));
        }
        out.write(movedRecordBytes(extent.record, offset));
    }
    if (rewrite.added != nullptr) {
        entries += rewrite.added->size();
        out.write(copied.added);
    }
    const DirectoryEnd& end = archive.end();
    const Bytes comment = archive.bytes().subspan(end.endsAt - end.commentSize, end.commentSize);
    out.write(endRecordBytes(entries, directoryAt, out.size() - directoryAt,
                             {reinterpret_cast<const char*>(comment.data()), comment.size()}));
    out.copy(end.endsAt, archive.bytes().size() - end.endsAt);
}

}  // namespace

void rewriteArchive(const ArchiveFile& archive, ArchiveLock& lock,
                    const std::vector<MemberExtent>& layout, const Rewrite& rewrite,
                    const std::string& shown, Progress& progress) {
    const std::vector<const MemberExtent*> all = byOffset(layout);
    requireAccountedFor(archive, all, shown, progress);
    if (rewrite.removed.size() == layout.size() && rewrite.input == nullptr &&
        rewrite.added == nullptr) {
        removeArchive(lock, shown, progress);
        return;
    }
    NewArchive out(archive, lock, shown, progress);
    const Copied copied = copyMembers(out, all, rewrite, progress);
    progress.now("writing the directory of the new " + named(shown));
    writeDirectory(out, archive, layout, rewrite, copied);
    out.commit();
}

}  // namespace archivers
