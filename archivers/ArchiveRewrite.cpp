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

}  // namespace

void rewriteArchive(const ArchiveFile& archive, ArchiveLock& lock,
                    const std::vector<MemberExtent>& layout, const Rewrite& rewrite,
                    const std::string& shown, Progress& progress) {
    std::vector<const MemberExtent*> inOrder;
    for (const auto& extent : layout) {
        if (!rewrite.removed.contains(extent.index)) {
            inOrder.push_back(&extent);
        }
    }
    if (inOrder.empty() && rewrite.member == nullptr) {
        removeArchive(lock, shown, progress);
        return;
    }
    std::sort(inOrder.begin(), inOrder.end(), [](const MemberExtent* a, const MemberExtent* b) {
        return a->record.localOffset < b->record.localOffset;
    });
    NewArchive out(archive, lock, shown, progress);
    if (!inOrder.empty()) {
        out.copy(0, inOrder.front()->record.localOffset);  // a self-extractor's stub, say
    }
    std::map<std::uint64_t, std::uint64_t> movedTo;  // index: the new local offset
    std::optional<NewMember> replacement;
    for (std::size_t i = 0; i < inOrder.size();) {
        const MemberExtent& first = *inOrder[i];
        if (rewrite.replaced == first.index) {
            replacement = writeMember(out, *rewrite.member, first.record.name,
                                      first.record.flags & utf8NameFlag);
            ++i;
            continue;
        }
        // The members that lie one after the other, copied in one piece.
        const std::uint64_t from = first.record.localOffset;
        std::uint64_t to = first.end;
        for (; i < inOrder.size() && rewrite.replaced != inOrder[i]->index &&
               inOrder[i]->record.localOffset >= from && inOrder[i]->record.localOffset <= to;
             ++i) {
            movedTo[inOrder[i]->index] = out.size() + (inOrder[i]->record.localOffset - from);
            to = std::max(to, inOrder[i]->end);
        }
        out.copy(from, to - from);
    }
    std::optional<NewMember> added;
    if (rewrite.member != nullptr && !rewrite.replaced) {
        added = writeMember(out, *rewrite.member, rewrite.addedName, nameFlags(rewrite.addedName));
    }
    progress.now("writing the directory of the new " + named(shown));
    const std::uint64_t directoryAt = out.size();
    std::uint64_t entries = 0;
    for (const auto& extent : layout) {
        if (rewrite.removed.contains(extent.index)) {
            continue;
        }
        ++entries;
        if (rewrite.replaced == extent.index) {
            out.write(centralRecordBytes(*replacement));
        } else {
            out.write(movedRecordBytes(extent.record, movedTo.at(extent.index)));
        }
    }
    if (added) {
        ++entries;
        out.write(centralRecordBytes(*added));
    }
    const DirectoryEnd& end = archive.end();
    const Bytes comment = archive.bytes().subspan(end.endsAt - end.commentSize, end.commentSize);
    out.write(endRecordBytes(entries, directoryAt, out.size() - directoryAt,
                             {reinterpret_cast<const char*>(comment.data()), comment.size()}));
    out.commit();
}

}  // namespace archivers
