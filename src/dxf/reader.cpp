/*
 * Turns the tags of a DXF file into a Document, either refusing damage or, in the recovering read,
 * noting it and going on. The public functions reject binary text, then run a DocumentReader over
 * a string or over a FileText, which maps and reads the file piece by piece. The reader walks the
 * sections in file order; the header sets up the decoder that later names and entities use.
 * Entities go into the document under the memory budget or to the caller's function. Passed text
 * is released on the way, so whatever is kept must be copied first.
 */
#include "dxf/reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "dxf/encoding.h"
#include "dxf/entity_parser.h"
#include "dxf/error.h"
#include "dxf/memory_budget.h"

namespace dxf {
namespace {

// Only the tag's value is converted, so `type` must be given in upper case.
bool is_type(const Tag& tag, std::string_view type) {
    return tag.code == 0 && ascii_upper(trim_trailing_blanks(tag.value)) == type;
}

std::string value_text(std::string_view v) { return std::string(trim_trailing_blanks(v)); }

class DocumentReader {
public:
    template <class Text>
    DocumentReader(Text& text, bool strict, AuditReport* audit, const ReadOptions& options)
        : tags_(text, strict, audit, options.progress), model_space_(options.model_space),
          budget_(options.memory_budget) {}

    Document read() {
        if (tags_.at_end()) throw DxfError("Not a DXF file: it holds no group codes.");
        Tag tag;
        bool saw_eof = false;
        bool saw_section = false;
        while (tags_.next(tag)) {
            // Group code 999 is a DXF comment, so it is accepted between sections even by the
            // strict read.
            if (tag.code == 999) continue;
            if (is_type(tag, "EOF")) {
                saw_eof = true;
                // Whatever follows the EOF marker is not looked at.
                break;
            }
            if (is_type(tag, "SECTION")) {
                saw_section = true;
                read_section();
                continue;
            }
            if (tags_.strict())
                throw DxfError("Unexpected group code " + std::to_string(tag.code) + " outside a section at line " +
                               std::to_string(tag.line) + ".");
            tags_.note("Skipped a group code outside any section at line " + std::to_string(tag.line) + ".");
        }
        // This fails in the recovering read too: without a single SECTION nothing shows that the
        // input is DXF.
        if (!saw_section) throw DxfError("Not a DXF file: it has no SECTION.");
        if (!saw_eof) {
            if (tags_.strict()) throw DxfError("The DXF file is truncated: it has no EOF marker.");
            tags_.note("Added the missing EOF marker.");
        }
        // Added after all sections, so that a layer "0" defined by the file is found first and
        // kept.
        if (!doc_.find_layer("0")) doc_.add_layer("0");
        // The document is moved out, so a reader serves for one read only.
        return std::move(doc_);
    }

private:
    // A section the end of the file cut off: an error when strict, else closed
    // with a note.
    void cut_off(std::string_view section) {
        if (tags_.strict())
            throw DxfError("The DXF file is truncated inside the " + std::string(section) + " section.");
        tags_.note("Closed the " + std::string(section) + " section cut off by the end of the file.");
    }

    void read_section() {
        Tag tag;
        if (!tags_.next(tag)) {
            if (tags_.strict()) throw DxfError("The DXF file is truncated after SECTION.");
            return;
        }
        if (tag.code != 2) {
            if (tags_.strict()) throw DxfError("SECTION without a name at line " + std::to_string(tag.line) + ".");
            tags_.note("Skipped a SECTION without a name at line " + std::to_string(tag.line) + ".");
            skip_to_endsec("unnamed");
            return;
        }
        const std::string name = ascii_upper(value_text(tag.value));
        // Model-space entities were already accepted, so a `model_space` function has seen them
        // without the definitions in this section.
        if ((name == "HEADER" || name == "BLOCKS") && saw_entities_) doc_.defined_after_entities = true;
        if (name == "HEADER") read_header();
        else if (name == "TABLES") read_tables();
        else if (name == "BLOCKS") read_blocks();
        else if (name == "ENTITIES") read_entities();
        else skip_to_endsec(name);
    }

    // Passes over a section this reader has no use for.
    void skip_to_endsec(std::string_view name) {
        // The tags are still read one by one, so a missing ENDSEC is noticed here as well.
        each_tag(name, [](const Tag&) {});
    }

    // Hands each tag of a section to visit, which may read on past it and
    // keeps copies of what it needs, until the section's ENDSEC (consumed). The
    // text passed is given back as it goes: a long section is never held whole.
    template <class Visit>
    void each_tag(std::string_view section, Visit visit) {
        Tag tag;
        while (tags_.next(tag)) {
            if (is_type(tag, "ENDSEC")) return;
            visit(tag);
            tags_.release_passed();
        }
        cut_off(section);
    }

    // Gathers the tags that follow a code 9 into one value and stores it when the next code 9, a
    // code 0 or the end of the text arrives. Tags are peeked first, so that one belonging to the
    // next section can be left unread.
    void read_header() {
        Tag tag;
        std::string name;
        HeaderValue value;
        bool have = false;
        bool closed = false;
        std::size_t losses = tags_.losses();
        // A variable with an unreadable value is left out rather than guessed,
        // and its name kept, so that a reader of it can say it could not be read.
        const auto flush = [&] {
            if (have && !name.empty()) {
                const bool readable = tags_.losses() == losses;
                // Counted before the value is moved away, while its text still has its size. A
                // name the document already holds is not counted again.
                if (!doc_.header_value(name)) budget_.keep(bytes_of(name, readable ? value : HeaderValue{}), tag.line);
                if (readable) doc_.set_header(name, std::move(value));
                else doc_.set_header_unreadable(name);
            }
            value = HeaderValue{};
            have = false;
            losses = tags_.losses();
        };
        while (tags_.peek(tag)) {
            tags_.release_passed();  // what came before was copied; a long header is never held whole
            if (tag.code == 0) {
                flush();
                if (is_type(tag, "ENDSEC")) {
                    tags_.next(tag);
                    if (!variables_follow(tag.line)) {
                        closed = true;
                        break;
                    }
                    continue;
                }
                if (tags_.strict())
                    throw DxfError("Unexpected entity in the HEADER section at line " + std::to_string(tag.line) + ".");
                if (is_type(tag, "SECTION") || is_type(tag, "EOF")) {
                    // The next section starts here: the header lost its ENDSEC.
                    tags_.note("Closed the HEADER section that had no ENDSEC before line " +
                               std::to_string(tag.line) + ".");
                    // The tag was only peeked, so read() meets it next and opens the section or
                    // ends there.
                    closed = true;
                    break;
                }
                tags_.next(tag);
                continue;
            }
            tags_.next(tag);
            if (tag.code == 9) {
                flush();
                name = value_text(tag.value);
                continue;
            }
            have = true;
            if (tag.code == 10 || tag.code == 20 || tag.code == 30) {
                // A point arrives as separate tags that fill one Vec3: code 10 with 1.5, then code
                // 20 with 2.5, gives (1.5, 2.5, 0). A value of another kind is replaced by a fresh
                // point.
                Vec3 p = std::holds_alternative<Vec3>(value) ? std::get<Vec3>(value) : Vec3{};
                const double v = tags_.to_double(tag);
                (tag.code == 10 ? p.x : tag.code == 20 ? p.y : p.z) = v;
                value = p;
            } else if ((tag.code >= 60 && tag.code <= 99) || (tag.code >= 160 && tag.code <= 179) ||
                       (tag.code >= 270 && tag.code <= 299) || (tag.code >= 370 && tag.code <= 389)) {
                // These ranges hold integers. Codes in neither this range set nor the
                // floating-point one below, such as 1 or 2, are stored as text.
                value = tags_.to_int(tag);
            } else if ((tag.code >= 10 && tag.code <= 59) || (tag.code >= 110 && tag.code <= 149)) {
                value = tags_.to_double(tag);
            } else {
                value = value_text(tag.value);
            }
        }
        if (!closed) {
            flush();
            cut_off("HEADER");
        }
        // Done after the loop because the two variables may stand anywhere in the header. The
        // header's own texts are stored undecoded; names read from here on go through the
        // configured decoder.
        doc_.version = version_from_acad(header_string("$ACADVER"));
        decoder_.configure(doc_.version, header_string("$DWGCODEPAGE"));
    }

    // Some writers close the header early and go on with its variables; other
    // readers take them, and so does the recovering read (the unit among them).
    bool variables_follow(std::size_t endsec_line) {
        Tag tag;
        // Only a code 9 directly after the ENDSEC continues the header, and it stays unread for
        // the loop. The strict read answers false, so the same tag then fails in read() as one
        // outside a section.
        if (tags_.strict() || !tags_.peek(tag) || tag.code != 9) return false;
        tags_.note("Read the header variables that follow the early ENDSEC at line " + std::to_string(endsec_line) +
                   ".");
        return true;
    }

    // A missing variable and one that holds a number or a point both give an empty string.
    std::string header_string(std::string_view name) const {
        const HeaderValue* v = doc_.header_value(name);
        const auto* s = v ? std::get_if<std::string>(v) : nullptr;
        return s ? *s : std::string();
    }

    void read_tables() {
        each_tag("TABLES", [this](const Tag& tag) {
            // Matches the entries of the layer table, which start with code 0. The table's own
            // name is also LAYER but comes with code 2, so it does not match.
            if (is_type(tag, "LAYER")) read_layer();
        });
    }

    void read_layer() {
        Tag tag;
        Layer layer;
        bool named = false;
        // Stops in front of the next code 0 without consuming it, because each_tag must still see
        // it as the next entry or the ENDSEC.
        while (tags_.peek(tag) && tag.code != 0) {
            tags_.next(tag);
            switch (tag.code) {
            case 2:
                layer.name = decoder_.decode(value_text(tag.value));
                named = true;
                break;
            case 62: layer.color = static_cast<int>(tags_.to_int(tag, 7)); break;
            case 70: layer.flags = static_cast<int>(tags_.to_int(tag)); break;
            case 6: layer.linetype = decoder_.decode(value_text(tag.value)); break;
            case 420: {
                // The colour is packed as 0xRRGGBB: 16744448 is 0xFF8000 and gives 255, 128, 0.
                const auto rgb = static_cast<std::uint32_t>(tags_.to_int(tag));
                layer.true_color = Rgb{static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                                       static_cast<int>(rgb & 0xFF)};
                break;
            }
            default: break;
            }
        }
        if (!named) return;
        // The budget is tested before the document grows.
        budget_.keep(bytes_of(layer), tag.line);
        // The name is needed for the lookup, so the layer is moved into its place only afterwards.
        Layer& stored = doc_.add_layer(layer.name);
        stored = std::move(layer);
    }

    void read_blocks() {
        each_tag("BLOCKS", [this](const Tag& tag) {
            if (is_type(tag, "BLOCK")) read_block();
            else if (tag.code == 0 && tags_.strict() && !is_type(tag, "ENDBLK"))
                throw DxfError("Unexpected " + value_text(tag.value) + " outside a block at line " +
                               std::to_string(tag.line) + ".");
        });
    }

    // Reads the block's own tags up to the first code 0, then its entities, then the ENDBLK. The
    // entities gather in a local list and enter the document only once the block has proved to
    // have a name.
    void read_block() {
        Tag tag;
        std::string name;
        Vec3 base;
        while (tags_.peek(tag) && tag.code != 0) {
            tags_.next(tag);
            if (tag.code == 2) name = decoder_.decode(value_text(tag.value));
            else if (tag.code == 10) base.x = tags_.to_double(tag);
            else if (tag.code == 20) base.y = tags_.to_double(tag);
            else if (tag.code == 30) base.z = tags_.to_double(tag);
        }
        std::vector<Entity> entities;
        // ENDSEC and BLOCK end the list as well, so that a lost ENDBLK does not pull the next
        // block's entities into this one.
        read_entity_list(entities, "BLOCKS", [](const Tag& t) {
            return is_type(t, "ENDBLK") || is_type(t, "ENDSEC") || is_type(t, "BLOCK");
        });
        if (tags_.peek(tag) && is_type(tag, "ENDBLK")) {
            // ENDBLK may carry tags of its own, which are passed over up to the next code 0.
            tags_.next(tag);
            while (tags_.peek(tag) && tag.code != 0) tags_.next(tag);
        } else if (tags_.strict()) {
            throw DxfError("Block '" + name + "' has no ENDBLK.");
        } else {
            tags_.note("Closed block '" + name + "' that had no ENDBLK.");
        }
        // Tested only now, so that a dropped block has been read to its end and the next tag
        // starts something new.
        if (name.empty()) {
            if (tags_.strict()) throw DxfError("A BLOCK without a name.");
            tags_.note("Dropped a block without a name.");
            return;
        }
        Block& block = doc_.add_block(name, base);
        block.entities = std::move(entities);
    }

    void read_entities() {
        read_entity_list(
            doc_.modelspace(), "ENTITIES", [](const Tag& t) { return is_type(t, "ENDSEC"); }, true);
        Tag tag;
        // What remains is the ENDSEC that ended the list, consumed here, or nothing when the text
        // ran out.
        if (tags_.peek(tag)) {
            tags_.next(tag);
        } else {
            cut_off("ENTITIES");
        }
    }

    template <class IsEnd>
    void read_entity_list(std::vector<Entity>& out, std::string_view section, IsEnd is_end, bool model_space = false) {
        // Serves blocks and model space alike. Only read_entities passes `model_space` as true, so
        // a block's entities go to `out` even when the caller supplied a function.
        EntityParser parser(tags_, decoder_, budget_);
        Tag tag;
        // Stray tags before the first entity (damaged files) are skipped.
        while (tags_.peek(tag) && tag.code != 0) {
            tags_.next(tag);
            if (tags_.strict())
                throw DxfError("Unexpected group code " + std::to_string(tag.code) + " in the " + std::string(section) +
                               " section at line " + std::to_string(tag.line) + ".");
        }
        Entity entity;
        bool paper_space = false;
        while (parser.read(entity, paper_space, is_end)) {
            // Comes before the damage test, so a damaged paper-space entity is passed over without
            // being recorded here.
            if (paper_space) continue;
            if (!parser.damage().empty()) {
                tags_.drop(entity.type, parser.line(), parser.damage());
                continue;
            }
            saw_entities_ = saw_entities_ || model_space;
            if (model_space && model_space_) {
                // The entity is not counted in the budget, since nothing of it is kept. The same
                // object is filled again in the next round, so the function must copy what it
                // wants to hold.
                model_space_(doc_, entity);
            } else {
                // While a full vector grows, the old and the new storage exist together. A full
                // list of capacity 4 needs room for 8 more entities for a moment, so this is
                // checked but not kept.
                budget_.check(growth_bytes(out), parser.line());
                budget_.keep(bytes_of(entity), parser.line());
                out.push_back(std::move(entity));
            }
            tags_.release_passed();  // the entity holds copies of what it needs
        }
    }

    TagReader tags_;
    TextDecoder decoder_;
    Document doc_;
    // Refers to the caller's ReadOptions, which must outlive the reader.
    const std::function<void(const Document&, const Entity&)>& model_space_;
    MemoryBudget budget_;
    bool saw_entities_ = false;
};

// A DXF file read in chunks as the reader goes, into one range of address space
// reserved for the whole file: views into it stay valid as it grows, and the pages
// the reader has passed are given back, so a large file never sits in memory whole.
class FileText final : public TextSource {
public:
    explicit FileText(const std::string& path) : path_(path) {
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::status(path, ec);
        // The error code needs no test here: a failed status call gives a type that is neither
        // missing nor regular, which the next test refuses.
        if (status.type() == std::filesystem::file_type::not_found)
            throw DxfFileError("Cannot open the DXF file '" + path + "': there is no such file.");
        if (status.type() != std::filesystem::file_type::regular)
            throw DxfFileError("Cannot open the DXF file '" + path + "': it is not a regular file.");
        const auto size = std::filesystem::file_size(path, ec);
        if (ec) throw DxfFileError("Cannot read the DXF file '" + path + "'.");
        if (size > MAX_FILE_BYTES) throw DxfFileError("The DXF file '" + path + "' is too large to read.");
        size_ = static_cast<std::size_t>(size);
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) throw DxfFileError("Cannot open the DXF file '" + path + "'.");
        // mmap refuses a length of 0. An empty file keeps a null `data_`, and text() is then an
        // empty view.
        if (size_ > 0) {
            // Anonymous pages take up memory only once written, so reserving the full size costs
            // address space, not memory.
            void* range =
                ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            // A constructor that throws does not run its destructor, so the descriptor is closed
            // by hand.
            if (range == MAP_FAILED) {
                ::close(fd_);
                throw DxfFileError("The DXF file '" + path + "' is too large to read.");
            }
            data_ = static_cast<char*>(range);
            // The first chunk is read at once, because reject_binary looks at the start of the
            // text before the reader exists.
            read_more();
        }
    }
    ~FileText() override {
        if (data_) ::munmap(data_, size_);
        if (fd_ >= 0) ::close(fd_);
    }
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;

    std::string_view text() const override { return {data_, read_}; }
    std::size_t expected_size() const override { return size_; }

    bool read_more() override {
        if (read_ >= size_) return false;
        // Never more than the reserved range has left, so text appended to the file after it was
        // opened is not read.
        const std::size_t want = std::min(CHUNK, size_ - read_);
        ssize_t got = 0;
        // A signal can interrupt the call before any byte arrives, which is no error. A short read
        // is fine too: the next call goes on from `read_`.
        do got = ::read(fd_, data_ + read_, want);
        while (got < 0 && errno == EINTR);
        if (got < 0) throw DxfFileError("Cannot read the DXF file '" + path_ + "'.");
        if (got == 0) size_ = read_;  // the file became shorter while being read
        read_ += static_cast<std::size_t>(got);
        return got > 0;
    }

    void release_before(std::size_t offset) override {
        if (offset < released_ + RELEASE_STEP) return;  // checked after every entity: cheap first
        // Rounded down to a whole page, as madvise needs an aligned start and the page holding
        // `offset` is still in use. With 4096-byte pages and enough text read, offset 5000000
        // gives 4997120, which passes the 4 MiB step; the next release then waits for 9191424.
        const std::size_t end = std::min(offset, read_) / page_ * page_;
        if (end < released_ + RELEASE_STEP) return;
        ::madvise(data_ + released_, end - released_, MADV_DONTNEED);
        // The pages stay mapped but read as zeros from now on, so views into the text before this
        // point must no longer be used.
        released_ = end;
    }

private:
    static constexpr std::size_t CHUNK = std::size_t{1} << 20;
    // Keeps system calls rare: at most one release for each 4 MiB passed.
    static constexpr std::size_t RELEASE_STEP = std::size_t{4} << 20;
    std::string path_;
    int fd_ = -1;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t read_ = 0;
    std::size_t released_ = 0;
    const std::size_t page_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
};

// Binary DXF starts with this phrase. Searching backwards from position 0 tests the start alone
// and does not scan the text.
void reject_binary(std::string_view text) {
    if (text.rfind("AutoCAD Binary DXF", 0) == 0) throw DxfError("Binary DXF files are not supported.");
}

}  // namespace

Document read_text(std::string_view text, const ReadOptions& options) {
    reject_binary(text);
    DocumentReader reader(text, true, nullptr, options);
    return reader.read();
}

Document read_file(const std::string& path, const ReadOptions& options) {
    // Declared before the reader, which takes its text from it until read() returns.
    FileText file(path);
    reject_binary(file.text());
    DocumentReader reader(file, true, nullptr, options);
    return reader.read();
}

Recovered recover_text(std::string_view text, const ReadOptions& options) {
    reject_binary(text);
    Recovered result;
    // Notes go straight into result.audit, so `result` must exist before the reader and outlive
    // it.
    DocumentReader reader(text, false, &result.audit, options);
    result.document = reader.read();
    return result;
}

Recovered recover_file(const std::string& path, const ReadOptions& options) {
    FileText file(path);
    reject_binary(file.text());
    Recovered result;
    DocumentReader reader(file, false, &result.audit, options);
    result.document = reader.read();
    return result;
}

}  // namespace dxf
