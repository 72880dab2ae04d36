#include "pack.hpp"

#include "bytes.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "core/text.hpp"
#include "character.hpp"
#include "film.hpp"
#include "font.hpp"
#include "fxmap.hpp"
#include "hud_assets.hpp"
#include "image.hpp"
#include "menu_assets.hpp"
#include "model.hpp"
#include "wav.hpp"

namespace orr::fixturepack {

namespace {

template <class T>
Result<T> number(std::string_view s) {
    T v{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return make_error("Not a number: " + std::string(s));
    return v;
}

Result<Rgba> colour(std::string_view s) {
    Rgba c{0, 0, 0, 255};
    std::size_t i = 0, start = 0;
    while (true) {
        const std::size_t comma = s.find(',', start);
        const auto part = s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (i >= 4) return make_error("Colour needs 3 or 4 parts: " + std::string(s));
        const int v = TRY(number<int>(part));
        if (v < 0 || v > 255) return make_error("Colour part out of 0..255: " + std::string(s));
        c[i++] = static_cast<std::uint8_t>(v);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (i < 3) return make_error("Colour needs 3 or 4 parts: " + std::string(s));
    return c;
}

// An even number of hex digits, two a byte.
Result<Bytes> hex_bytes(std::string_view s) {
    if (s.empty() || s.size() % 2 != 0) return make_error("Hex bytes need an even number of digits: " + std::string(s));
    Bytes out;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        std::uint8_t b = 0;
        auto r = std::from_chars(s.data() + i, s.data() + i + 2, b, 16);
        if (r.ec != std::errc() || r.ptr != s.data() + i + 2) return make_error("Not hex bytes: " + std::string(s));
        out.push_back(b);
    }
    return out;
}

bool is_pk3_name(std::string_view n) {
    return n.size() > 4 && ascii_lower(n.substr(n.size() - 4)) == ".pk3" && n.find('/') == std::string_view::npos &&
           n.find('\\') == std::string_view::npos && n != ".." && n.find('\0') == std::string_view::npos;
}

class PackBuilder {
public:
    explicit PackBuilder(std::filesystem::path root) : root_(std::move(root)) {}

    Result<void> line(const std::vector<std::string>& w) {
        const std::string& kw = w[0];
        if (kw == "archive") {
            if (w.size() != 2 || !is_pk3_name(w[1])) return make_error("archive needs a file name ending in .pk3");
            for (const auto& a : archives_)
                if (ascii_lower(a.name) == ascii_lower(w[1])) return make_error("Archive given twice: " + w[1]);
            archives_.push_back({w[1], {}, {}});
            return ok();
        }
        if (archives_.empty()) return make_error("The first line must be archive");
        Pending& a = archives_.back();
        std::vector<std::string> args = w;
        ZipMethod method = ZipMethod::deflated;
        if (args.size() > 2 && args.back() == "stored") {
            method = ZipMethod::stored;
            args.pop_back();
        }
        auto want = [&](std::size_t n) -> Result<void> {
            if (args.size() != n) return make_error(kw + " needs " + std::to_string(n - 1) + " arguments");
            return ok();
        };
        if (kw == "map") {
            TRY(want(3));
            const auto compiled = TRY(compile_fxmap_file(TRY(source(args[2]))));
            return add(a, args[1], TRY(write_bsp(compiled.file)), method);
        }
        if (kw == "file") {
            TRY(want(3));
            return add(a, args[1], to_bytes(TRY(read_text_file(TRY(source(args[2]))))), method);
        }
        if (kw == "file-padded") {
            // A text file followed by spaces up to a size, for readers' size caps.
            TRY(want(4));
            Bytes bytes = to_bytes(TRY(read_text_file(TRY(source(args[2])))));
            const std::size_t size = TRY(number<std::size_t>(args[3]));
            if (size < bytes.size()) return make_error(fmt::format("{} is longer than {} bytes", args[2], size));
            bytes.resize(size, ' ');
            return add(a, args[1], std::move(bytes), method);
        }
        if (kw == "font") {
            TRY(want(4));
            const BuiltFont font = TRY(build_bitmap_font(args[1], args[2], TRY(number<std::uint32_t>(args[3]))));
            TRY(add(a, "fonts/" + args[1] + ".rudodifont", to_bytes(font.text), method));
            return add(a, "gfx/2d/fonts/" + args[1] + ".tga", TRY(write_tga(font.atlas)), method);
        }
        if (kw == "folder") {
            TRY(want(2));
            return a.zip.add_folder(args[1]);
        }
        if (kw == "fault-cut-texture") {
            // The texture line with a KEEP word after the entry; the file keeps only that many bytes.
            if (args.size() < 4) return make_error("fault-cut-texture needs an entry, a length and a pattern");
            const std::string keep_word = args[2];
            args.erase(args.begin() + 2);
            Bytes bytes = TRY(texture_bytes(args));
            const std::size_t keep = keep_word == "half" ? bytes.size() / 2 : TRY(number<std::size_t>(keep_word));
            if (keep >= bytes.size())
                return make_error(fmt::format("Cutting {} to {} bytes leaves it whole", args[1], keep));
            bytes.resize(keep);
            return add(a, args[1], std::move(bytes), method);
        }
        if (kw == "texture") {
            Bytes bytes = TRY(texture_bytes(args));
            return add(a, args[1], std::move(bytes), method);
        }
        if (kw == "sound" || kw == "sound-list") {
            TRY(want(7));
            SoundSpec s;
            if (args[2] == "tone") {
                s.waveform = Waveform::tone;
                s.frequency = TRY(number<double>(args[3]));
            } else if (args[2] == "noise") {
                s.waveform = Waveform::noise;
                s.seed = TRY(number<std::uint32_t>(args[3]));
            } else {
                return make_error("Unknown sound kind " + args[2]);
            }
            s.duration_ms = TRY(number<std::uint32_t>(args[4]));
            s.rate = TRY(number<std::uint32_t>(args[5]));
            s.channels = TRY(number<std::uint16_t>(args[6]));
            if (kw == "sound") return add(a, args[1], TRY(write_sound_for(args[1], s)), method);
            // One entry a line (names may hold spaces); "#" lines are comments.
            const std::string list = TRY(read_text_file(TRY(source(args[1]))));
            std::istringstream lines(list);
            for (std::string entry; std::getline(lines, entry);) {
                if (!entry.empty() && entry.back() == '\r') entry.pop_back();
                if (entry.empty() || entry.starts_with('#')) continue;
                TRY(add(a, entry, TRY(write_sound_for(entry, s)), method));
            }
            return ok();
        }
        if (kw == "film") {
            TRY(want(3));
            const std::string text = TRY(read_text_file(TRY(source(args[2]))));
            Bytes film = TRY(write_film(TRY(parse_film_text(text))));
            return add(a, args[1], std::move(film), method);
        }
        if (kw == "skeleton" || kw == "animation" || kw == "tan") {
            TRY(want(3));
            const std::string text = TRY(read_text_file(TRY(source(args[2]))));
            Bytes bytes;
            if (kw == "skeleton") bytes = TRY(write_skeleton(TRY(parse_skeleton_text(text))));
            if (kw == "animation") bytes = TRY(write_skeletal_animation(TRY(parse_animation_text(text))));
            if (kw == "tan") bytes = TRY(write_tan(TRY(parse_tan_text(text))));
            return add(a, args[1], bytes, method);
        }
        if (kw == "character") {
            // FOLDER SOURCE: the skeleton and every clip, under the folder.
            TRY(want(3));
            TRY(check_relative_name(args[1]));
            const std::string text = TRY(read_text_file(TRY(source(args[2]))));
            for (auto& [name, bytes] : TRY(write_character(TRY(parse_character_text(text)))))
                TRY(add(a, args[1] + "/" + name, std::move(bytes), method));
            return ok();
        }
        if (kw == "hud-assets") {
            TRY(want(1));
            for (const std::vector<std::string>& expanded : hud_asset_lines()) TRY(line(expanded));
            for (const auto& [entry, text] : hud_pickup_definitions()) TRY(add(a, entry, to_bytes(text), method));
            return ok();
        }
        if (kw == "menu-assets") {
            TRY(want(1));
            for (const std::vector<std::string>& expanded : menu_asset_lines()) TRY(line(expanded));
            return ok();
        }
        if (kw == "fault-duplicate" || kw == "fault-name") {
            TRY(want(3));
            if (kw == "fault-duplicate" && !has_entry(a, args[1])) return make_error("No earlier entry " + args[1]);
            return a.zip.add_fault(args[1], to_bytes(TRY(read_text_file(TRY(source(args[2]))))), method);
        }
        if (kw == "fault-size" || kw == "fault-crc") {
            TRY(want(3));
            if (!has_entry(a, args[1])) return make_error("No earlier entry " + args[1]);
            ZipEntryFault f;
            if (kw == "fault-size") {
                f.declared_size = TRY(number<std::uint32_t>(args[2]));
            } else {
                std::uint32_t crc = 0;
                auto r = std::from_chars(args[2].data(), args[2].data() + args[2].size(), crc, 16);
                if (r.ec != std::errc() || r.ptr != args[2].data() + args[2].size()) return make_error("Not a hex CRC: " + args[2]);
                f.declared_crc = crc;
            }
            return a.zip.set_fault(args[1], f);
        }
        if (kw == "fault-patch") {
            TRY(want(4));
            auto it = a.contents.find(args[1]);
            if (it == a.contents.end()) return make_error("No earlier entry " + args[1]);
            const std::size_t offset = TRY(number<std::size_t>(args[2]));
            const Bytes patch = TRY(hex_bytes(args[3]));
            Bytes& data = it->second;
            if (offset > data.size() || patch.size() > data.size() - offset)
                return make_error("Patch runs past the end of " + args[1]);
            std::copy(patch.begin(), patch.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
            return a.zip.replace_data(args[1], data);
        }
        if (kw == "fault-truncate-cd") {
            TRY(want(2));
            a.zip.truncate_central_directory(TRY(number<std::uint32_t>(args[1])));
            return ok();
        }
        return make_error("Unknown manifest line " + kw);
    }

    Result<std::vector<BuiltArchive>> finish() {
        if (archives_.empty()) return make_error("The manifest names no archive");
        std::vector<BuiltArchive> out;
        for (auto& a : archives_) {
            out.push_back({a.name, TRY(a.zip.finish()), a.zip.entries()});
        }
        return out;
    }

private:
    struct Pending {
        std::string name;
        ZipWriter zip;
        // The bytes of each entry before packing, for later patches.
        std::map<std::string, Bytes, std::less<>> contents;
    };

    static Result<void> add(Pending& a, const std::string& name, Bytes bytes, ZipMethod method) {
        TRY(a.zip.add(name, bytes, method));
        a.contents[name] = std::move(bytes);
        return ok();
    }

    // A texture line's arguments from the entry on: ENTRY PATTERN ...
    static Result<Bytes> texture_bytes(const std::vector<std::string>& args) {
        if (args.size() < 3) return make_error(args[0] + " needs an entry and a pattern");
        auto want = [&](std::size_t n) -> Result<void> {
            if (args.size() != n) return make_error(args[0] + " needs " + std::to_string(n - 1) + " arguments");
            return ok();
        };
        Image im;
        if (args[2] == "solid") {
            TRY(want(6));
            im = TRY(solid_image(TRY(number<std::uint32_t>(args[3])), TRY(number<std::uint32_t>(args[4])), TRY(colour(args[5]))));
        } else if (args[2] == "checker") {
            TRY(want(8));
            im = TRY(checker_image(TRY(number<std::uint32_t>(args[3])), TRY(number<std::uint32_t>(args[4])),
                                   TRY(colour(args[5])), TRY(colour(args[6])), TRY(number<std::uint32_t>(args[7]))));
        } else if (args[2] == "disc") {
            TRY(want(6));
            im = TRY(disc_image(TRY(number<std::uint32_t>(args[3])), TRY(number<std::uint32_t>(args[4])), TRY(colour(args[5]))));
        } else if (args[2] == "frame") {
            TRY(want(8));
            im = TRY(frame_image(TRY(number<std::uint32_t>(args[3])), TRY(number<std::uint32_t>(args[4])),
                                 TRY(colour(args[5])), TRY(colour(args[6])), TRY(number<std::uint32_t>(args[7]))));
        } else {
            return make_error("Unknown texture pattern " + args[2]);
        }
        return write_image_for(args[1], im);
    }

    static bool has_entry(const Pending& a, const std::string& name) {
        for (const auto& e : a.zip.entries())
            if (e.name == name) return true;
        return false;
    }

    Result<std::filesystem::path> source(const std::string& name) {
        TRY(check_relative_name(name).context("Source"));
        return root_ / std::filesystem::path(name);
    }

    std::filesystem::path root_;
    std::vector<Pending> archives_;
};

}  // namespace

Result<std::vector<BuiltArchive>> build_pack(std::string_view manifest, std::string_view origin,
                                             const std::filesystem::path& root) {
    PackBuilder b(root);
    std::size_t start = 0;
    int line_no = 0;
    while (start <= manifest.size()) {
        std::size_t end = manifest.find('\n', start);
        if (end == std::string_view::npos) end = manifest.size();
        ++line_no;
        std::string_view line = manifest.substr(start, end - start);
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto w = split_words(line);
        if (!w.empty()) TRY(b.line(w).context(std::string(origin) + ":" + std::to_string(line_no)));
        start = end + 1;
    }
    return b.finish().context(std::string(origin));
}

Result<std::vector<BuiltArchive>> build_pack_file(const std::filesystem::path& manifest, const std::filesystem::path& root) {
    const std::string text = TRY(read_text_file(manifest));
    return build_pack(text, manifest.filename().string(), root);
}

Result<void> write_pack(const std::vector<BuiltArchive>& archives, const std::filesystem::path& out) {
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) return make_error("Cannot create " + out.string() + ": " + ec.message());
    std::set<std::string> keep;
    for (const auto& a : archives) keep.insert(a.name);
    std::vector<std::filesystem::path> stale;
    for (const auto& entry : std::filesystem::directory_iterator(out, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && is_pk3_name(name) && !keep.count(name)) stale.push_back(entry.path());
    }
    if (ec) return make_error("Cannot list " + out.string() + ": " + ec.message());
    for (const auto& p : stale) {
        std::filesystem::remove(p, ec);
        if (ec) return make_error("Cannot remove " + p.string() + ": " + ec.message());
    }
    for (const auto& a : archives) TRY(write_file(out / a.name, a.bytes));
    return ok();
}

}  // namespace orr::fixturepack
