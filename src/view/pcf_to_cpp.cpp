// Build-time tool: reads the Shinonome bitmap fonts (PCF, gzip-compressed, as
// Debian installs them) and writes the C++ source of the text layer's font
// tables, so that the font data itself never has to be kept in the repository.
//
//   pcf_to_cpp [--only LIST] HALF_WIDTH.pcf.gz FULL_WIDTH.pcf.gz OUT.cpp
//
// With --only, the tables hold only the characters LIST names, one a line:
// "half HH" (the byte, in hexadecimal) or "full N" (the index in the JIS
// table, row * 94 + column). The rest are left absent, as all-zero entries.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> read_gzip(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) throw std::runtime_error("cannot open " + path);
  std::vector<std::uint8_t> data;
  std::uint8_t buf[65536];
  for (;;) {
    const int n = gzread(f, buf, sizeof buf);
    if (n < 0) {
      gzclose(f);
      throw std::runtime_error("cannot decompress " + path);
    }
    if (n == 0) break;
    data.insert(data.end(), buf, buf + n);
  }
  gzclose(f);
  return data;
}

// The PCF tables this tool needs, by their type bits.
constexpr std::uint32_t PCF_ACCELERATORS = 1u << 1;
constexpr std::uint32_t PCF_METRICS = 1u << 2;
constexpr std::uint32_t PCF_BITMAPS = 1u << 3;
constexpr std::uint32_t PCF_BDF_ENCODINGS = 1u << 5;
constexpr std::uint32_t PCF_BDF_ACCELERATORS = 1u << 8;
constexpr std::uint32_t PCF_COMPRESSED_METRICS = 0x100;
constexpr std::uint32_t PCF_BYTE_MSB = 1u << 2;
constexpr std::uint32_t PCF_BIT_MSB = 1u << 3;

// Reads one table: the format word is always least significant byte first,
// the rest in the byte order the format names.
class Reader {
 public:
  Reader(const std::vector<std::uint8_t>& d, std::size_t at, const std::string& name) : d_(d), at_(at), name_(name) {
    format_ = u32_lsb();
  }
  std::uint32_t format() const { return format_; }
  std::size_t position() const { return at_; }
  void skip(std::size_t n) { at_ += n; }
  std::uint8_t u8() {
    need(1);
    return d_[at_++];
  }
  std::uint16_t u16() {
    need(2);
    const std::uint8_t a = d_[at_], b = d_[at_ + 1];
    at_ += 2;
    return static_cast<std::uint16_t>(msb() ? (a << 8) | b : (b << 8) | a);
  }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    need(4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint32_t byte = d_[at_ + static_cast<std::size_t>(msb() ? i : 3 - i)];
      v = (v << 8) | byte;
    }
    at_ += 4;
    return v;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }

 private:
  bool msb() const { return (format_ & PCF_BYTE_MSB) != 0; }
  std::uint32_t u32_lsb() {
    need(4);
    const std::uint32_t v = static_cast<std::uint32_t>(d_[at_]) | static_cast<std::uint32_t>(d_[at_ + 1]) << 8 |
                            static_cast<std::uint32_t>(d_[at_ + 2]) << 16 |
                            static_cast<std::uint32_t>(d_[at_ + 3]) << 24;
    at_ += 4;
    return v;
  }
  void need(std::size_t n) const {
    if (at_ + n > d_.size()) throw std::runtime_error(name_ + ": truncated PCF table");
  }
  const std::vector<std::uint8_t>& d_;
  std::size_t at_;
  std::string name_;
  std::uint32_t format_ = 0;
};

struct Metrics {
  int left = 0, right = 0, ascent = 0, descent = 0;
};

// A font as rows of pixels: each glyph is `height` rows of up to 16 pixels,
// bit 15 the leftmost, laid into the font's cell (ascent above the baseline).
struct Font {
  int ascent = 0, descent = 0;
  std::map<std::uint16_t, std::vector<std::uint16_t>> glyphs;  // by encoding
};

// The table of contents: where each table starts, by its type.
std::map<std::uint32_t, std::size_t> read_table_offsets(const std::vector<std::uint8_t>& d, const std::string& path) {
  if (d.size() < 8 || d[0] != 1 || d[1] != 'f' || d[2] != 'c' || d[3] != 'p') {
    throw std::runtime_error(path + ": not a PCF font");
  }
  auto lsb32 = [&](std::size_t at) {
    if (at + 4 > d.size()) throw std::runtime_error(path + ": truncated PCF header");
    return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
           static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
  };
  std::map<std::uint32_t, std::size_t> tables;
  const std::uint32_t count = lsb32(4);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 8 + 16 * static_cast<std::size_t>(i);
    tables[lsb32(entry)] = lsb32(entry + 12);
  }
  return tables;
}

std::vector<Metrics> read_metrics(Reader r) {
  std::vector<Metrics> metrics;
  if (r.format() & PCF_COMPRESSED_METRICS) {
    const std::uint16_t n = r.u16();
    for (std::uint16_t i = 0; i < n; ++i) {
      Metrics m;
      m.left = r.u8() - 0x80;
      m.right = r.u8() - 0x80;
      r.u8();  // character width
      m.ascent = r.u8() - 0x80;
      m.descent = r.u8() - 0x80;
      metrics.push_back(m);
    }
  } else {
    const std::uint32_t n = r.u32();
    for (std::uint32_t i = 0; i < n; ++i) {
      Metrics m;
      m.left = r.i16();
      m.right = r.i16();
      r.i16();  // character width
      m.ascent = r.i16();
      m.descent = r.i16();
      r.u16();  // attributes
      metrics.push_back(m);
    }
  }
  return metrics;
}

// One glyph's bitmap, starting at `at`, as the font cell's rows: `f` the
// bitmap table's format, `stride` the bytes of one of its rows.
std::vector<std::uint16_t> glyph_rows(const std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t f,
                                      std::size_t stride, const Metrics& m, const Font& font, const std::string& path) {
  const std::size_t unit = std::size_t{1} << ((f >> 4) & 3);
  const int width = m.right - m.left;
  const int height = m.ascent + m.descent;
  const int top = font.ascent - m.ascent;
  std::vector<std::uint16_t> rows(static_cast<std::size_t>(font.ascent + font.descent), 0);
  for (int y = 0; y < height; ++y) {
    const std::size_t row_at = at + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      // Bytes come in scan units; a unit's bytes are swapped when the
      // byte order differs from the bit order.
      std::size_t byte = static_cast<std::size_t>(x) / 8;
      if (unit > 1 && ((f & PCF_BYTE_MSB) != 0) != ((f & PCF_BIT_MSB) != 0)) {
        byte = byte / unit * unit + (unit - 1 - byte % unit);
      }
      if (row_at + byte >= d.size()) throw std::runtime_error(path + ": truncated bitmaps");
      const int bit = (f & PCF_BIT_MSB) ? 7 - x % 8 : x % 8;
      const int px = m.left + x;
      const int py = top + y;
      if (((d[row_at + byte] >> bit) & 1) && px >= 0 && px < 16 && py >= 0 && py < static_cast<int>(rows.size())) {
        rows[static_cast<std::size_t>(py)] |= static_cast<std::uint16_t>(0x8000u >> px);
      }
    }
  }
  return rows;
}

// Every glyph's rows, in the order of the metrics.
std::vector<std::vector<std::uint16_t>> read_bitmaps(Reader r, const std::vector<std::uint8_t>& d,
                                                     const std::vector<Metrics>& metrics, const Font& font,
                                                     const std::string& path) {
  const std::uint32_t f = r.format();
  const std::size_t pad = std::size_t{1} << (f & 3);
  const std::uint32_t n = r.u32();
  if (n != metrics.size()) throw std::runtime_error(path + ": glyph counts disagree");
  std::vector<std::uint32_t> offsets(n);
  for (auto& o : offsets) o = r.u32();
  std::uint32_t sizes[4];
  for (auto& s : sizes) s = r.u32();
  const std::size_t base = r.position();
  if (base + sizes[f & 3] > d.size()) throw std::runtime_error(path + ": truncated bitmaps");
  std::vector<std::vector<std::uint16_t>> bitmaps;
  for (std::uint32_t g = 0; g < n; ++g) {
    const Metrics& m = metrics[g];
    const std::size_t stride = ((static_cast<std::size_t>(m.right - m.left) + 7) / 8 + pad - 1) / pad * pad;
    bitmaps.push_back(glyph_rows(d, base + offsets[g], f, stride, m, font, path));
  }
  return bitmaps;
}

// The glyphs by their encodings (row byte, then column byte).
void read_encodings(Reader r, const std::vector<std::vector<std::uint16_t>>& bitmaps, Font& font) {
  const int min2 = r.i16(), max2 = r.i16(), min1 = r.i16(), max1 = r.i16();
  r.i16();  // default character
  for (int b1 = min1; b1 <= max1; ++b1) {
    for (int b2 = min2; b2 <= max2; ++b2) {
      const std::uint16_t index = r.u16();
      if (index == 0xFFFF || index >= bitmaps.size()) continue;
      font.glyphs[static_cast<std::uint16_t>(b1 << 8 | b2)] = bitmaps[index];
    }
  }
}

Font read_pcf(const std::string& path) {
  const std::vector<std::uint8_t> d = read_gzip(path);
  const std::map<std::uint32_t, std::size_t> tables = read_table_offsets(d, path);
  auto table = [&](std::uint32_t type) {
    auto it = tables.find(type);
    if (it == tables.end()) throw std::runtime_error(path + ": PCF table missing");
    return Reader(d, it->second, path);
  };
  Font font;
  Reader accelerators = table(tables.count(PCF_BDF_ACCELERATORS) ? PCF_BDF_ACCELERATORS : PCF_ACCELERATORS);
  accelerators.skip(8);
  font.ascent = accelerators.i32();
  font.descent = accelerators.i32();
  const std::vector<Metrics> metrics = read_metrics(table(PCF_METRICS));
  const std::vector<std::vector<std::uint16_t>> bitmaps = read_bitmaps(table(PCF_BITMAPS), d, metrics, font, path);
  read_encodings(table(PCF_BDF_ENCODINGS), bitmaps, font);
  return font;
}

struct Only {
  std::set<int> half;
  std::set<int> full;
};

Only read_only_list(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  Only only;
  std::string kind;
  std::string number;
  while (in >> kind >> number) {
    std::size_t used = 0;
    const int value = std::stoi(number, &used, kind == "half" ? 16 : 10);
    if (used != number.size() || (kind != "half" && kind != "full")) {
      throw std::runtime_error(path + ": not a list of half HH and full N lines");
    }
    (kind == "half" ? only.half : only.full).insert(value);
  }
  if (!in.eof()) throw std::runtime_error("cannot read " + path);
  return only;
}

void require_cell(const Font& f, int height, const std::string& path) {
  if (f.ascent + f.descent != height) throw std::runtime_error(path + ": not a font of 16-pixel rows");
}

// One table entry: absent, or present with its rows.
template <typename Row>
void write_entry(std::ostream& out, const std::vector<std::uint16_t>* rows, Row row) {
  if (rows == nullptr) {
    out << "  {false, {}},\n";
    return;
  }
  out << "  {true, {";
  for (std::uint16_t bits : *rows) out << row(bits) << ',';
  out << "}},\n";
}

// The glyph of `code`, or none where the font lacks it or the list leaves it out.
const std::vector<std::uint16_t>* glyph_of(const Font& font, std::uint16_t code, bool wanted) {
  auto it = font.glyphs.find(code);
  return it == font.glyphs.end() || !wanted ? nullptr : &it->second;
}

void write_font_source(std::ostream& out, const Font& half, const Font& full, const std::optional<Only>& only) {
  // No file names: the output must not depend on where the fonts lie.
  out << "// Generated by pcf_to_cpp" << (only ? " (a subset)" : "") << ". Do not edit.\n"
      << "#include \"view/text_font.h\"\n\nnamespace view::text_font {\n\n";
  // Half-width rows are eight pixels wide: the left byte of each.
  out << "const HalfWidthTable HALF_WIDTH = {{\n";
  for (int code = 0; code < 256; ++code) {
    write_entry(out, glyph_of(half, static_cast<std::uint16_t>(code), !only || only->half.count(code)),
                [](std::uint16_t bits) { return bits >> 8; });
  }
  out << "}};\n\nconst FullWidthTable FULL_WIDTH = {{\n";
  for (int row = 0; row < 94; ++row) {
    for (int col = 0; col < 94; ++col) {
      write_entry(out,
                  glyph_of(full, static_cast<std::uint16_t>((row + 0x21) << 8 | (col + 0x21)),
                           !only || only->full.count(row * 94 + col)),
                  [](std::uint16_t bits) { return bits; });
    }
  }
  out << "}};\n\n}  // namespace view::text_font\n";
}

}  // namespace

int main(int argc, char** argv) {
  const bool has_only = argc == 6 && std::string(argv[1]) == "--only";
  if (argc != 4 && !has_only) {
    std::fputs("usage: pcf_to_cpp [--only LIST] HALF_WIDTH.pcf.gz FULL_WIDTH.pcf.gz OUT.cpp\n", stderr);
    return 2;
  }
  char** files = argv + (has_only ? 3 : 1);
  try {
    std::optional<Only> only;
    if (has_only) only = read_only_list(argv[2]);
    const Font half = read_pcf(files[0]);
    const Font full = read_pcf(files[1]);
    require_cell(half, 16, files[0]);
    require_cell(full, 16, files[1]);
    std::ofstream out(files[2]);
    write_font_source(out, half, full, only);
    if (!out) throw std::runtime_error(std::string("cannot write ") + files[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pcf_to_cpp: %s\n", e.what());
    return 1;
  }
  return 0;
}
