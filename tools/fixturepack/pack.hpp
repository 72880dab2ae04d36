// Pack manifests: which archives a pack has and what goes into each.
//
//   archive NAME.pk3                          starts an archive (written in this order)
//   map ENTRY SOURCE.fxmap                    compiled map
//   file ENTRY SOURCE                         a text source copied as it is
//   file-padded ENTRY SOURCE BYTES            the same, followed by spaces up to BYTES
//   texture ENTRY solid W H R,G,B[,A]         format by the entry's extension
//   texture ENTRY checker W H R,G,B[,A] R,G,B[,A] CELL
//   texture ENTRY frame W H RIM FILL BORDER   a panel: FILL inside a BORDER-pixel RIM
//   sound ENTRY tone HZ MS RATE CHANNELS      16-bit PCM WAV, MS x RATE whole frames;
//   sound ENTRY noise SEED MS RATE CHANNELS   an ENTRY ending in ".mp3" gets an MP3 of it
//   sound-list SOURCE tone|noise ...          the same sound under every entry SOURCE lists, one a line
//   folder NAME                               a folder entry "NAME/"
//   font NAME FACE PIXELS                     "fonts/NAME.rudodifont" and its atlas
//                                             "gfx/2d/fonts/NAME.tga" from a DejaVu face
//   skeleton ENTRY SOURCE                     text forms of model.hpp
//   animation ENTRY SOURCE
//   tan ENTRY SOURCE
//   film ENTRY SOURCE                         a story film from its text source (film.hpp)
//   character FOLDER SOURCE                   a character of character.hpp: its skeleton
//                                             and clips under FOLDER
//   hud-assets                                the HUD's toy icons, gauge models and textures,
//                                             power-up icons and the toys' pickup props
// Any entry line may end in "stored" (default: deflated).
// Fault forms, for reader tests only:
//   fault-duplicate ENTRY SOURCE              a second entry of an existing name
//   fault-name NAME SOURCE                    an entry name that is not checked ("..")
//   fault-size ENTRY N                        the last entry of that name declares N bytes
//   fault-crc ENTRY CRC                       ... declares this CRC-32 (hex)
//   fault-truncate-cd N                       cut N bytes off the central directory
//   fault-patch ENTRY OFFSET HEX              overwrite bytes of an entry's content (its
//                                             sizes and CRC follow the new bytes)
//   fault-cut-texture ENTRY KEEP PATTERN ...  a texture line whose file keeps only its
//                                             first KEEP bytes (a number or "half")
// Sources are relative to the root folder and may not leave it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "zip.hpp"

namespace orr::fixturepack {

struct BuiltArchive {
    std::string name;
    Bytes bytes;
    std::vector<ZipEntryInfo> entries;
};

Result<std::vector<BuiltArchive>> build_pack(std::string_view manifest, std::string_view origin,
                                             const std::filesystem::path& root);
Result<std::vector<BuiltArchive>> build_pack_file(const std::filesystem::path& manifest, const std::filesystem::path& root);

// Writes the archives into `out` (created when missing) and removes any other
// ".pk3" there, so a stale archive cannot join the pack.
Result<void> write_pack(const std::vector<BuiltArchive>& archives, const std::filesystem::path& out);

}  // namespace orr::fixturepack
