#include "archivers/ArchiveRewrite.h"

#include <algorithm>
#include <map>

#include "archivers/NewArchive.h"
#include "archivers/Reason.h"
#include "archivers/ZipWriting.h"

namespace archivers {

namespace {

constexpr std::uint64_t no32 = 0xffffffff;
constexpr std::uint16_t utf8NameFlag = 0x0800;

// The new member as its headers describe it, at offset.
[[nodiscard]] NewMember describe(const CompressedMember& member, std::string_view name,
                                 std::uint16_t flags, std::uint64_t offset) {
    const WrittenData& data = member.data();
    NewMember described;
    described.name = name;
    described.flags = flags;
    described.method = data.method;
    const DosTime time = dosTimeOf(member.input().st_mtime);
    described.dosTime = time.time;
    described.dosDate = time.date;
    described.crc = data.crc;
    described.size = data.size;
    described.compressedSize = data.compressedSize;
    described.localOffset = offset;
    described.externalAttributes = unixAttributes(member.input().st_mode);
    described.wideLocal = data.size >= no32;
    return described;
}

// Copies the member's header and data to the end of out.
[[nodiscard]] NewMember writeMember(NewArchive& out, const CompressedMember& member,
                                    std::string_view name, std::uint16_t flags) {
    const NewMember described = describe(member, name, flags, out.size());
    out.write(localHeaderBytes(described));
    out.copyFrom(member.fd(), 0, member.data().compressedSize);
    return described;
}

// Where each member that stays has gone, and what the new member's headers say.
struct Copied {
    std::map<std::uint64_t, std::uint64_t> movedTo;  // index: the new local offset
    std::optional<NewMember> replacement;
    std::optional<NewMember> added;
};

// The members that stay, in the order they lay, runs of them that lie one after the other
// copied in one piece, the new member in the place of the one it replaces or after them all.
[[nodiscard]] Copied copyMembers(NewArchive& out, std::vector<const MemberExtent*> inOrder,
                                 const Rewrite& rewrite) {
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
            copied.replacement = writeMember(out, *rewrite.member, first.record.name,
                                             first.record.flags & utf8NameFlag);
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
    if (rewrite.member != nullptr && !rewrite.replaced) {
        copied.added =
            writeMember(out, *rewrite.member, rewrite.addedName, nameFlags(rewrite.addedName));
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
    if (staying.empty() && rewrite.member == nullptr) {
        removeArchive(lock, shown, progress);
        return;
    }
    NewArchive out(archive, lock, shown, progress);
    const Copied copied = copyMembers(out, std::move(staying), rewrite);
    progress.now("writing the directory of the new " + named(shown));
    writeDirectory(out, archive, layout, rewrite, copied);
    out.commit();
}

}  // namespace archivers
