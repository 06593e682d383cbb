/*
 * Encodes linear colours and heights into 8-bit and 16-bit samples, writes them as PNG rows
 * through an OutputFile, and reads such files back. libpng reports errors by a long jump. Every
 * libpng call therefore runs through Guarded, and KeepError stores the message in a string that
 * the caller turns into an exception outside libpng's frames. For writing, Encoder holds the
 * libpng state and routes bytes to the OutputFile. A file error caught there stops libpng and is
 * thrown again unchanged, since it already names the file.
 */
#include "standin/render/png_io.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>

#include "standin/platform/platform_io.h"
#include "standin/resources/input_error.h"

namespace standin {

namespace {

const char kWholeFile[] = "/";

// libpng reports errors by a long jump back to the call that set it up: each call goes
// through here, and nothing between this frame and libpng's needs destroying.
template <typename Call>
bool Guarded(png_structp png, Call call) {
  // setjmp returns non-zero when KeepError jumps back, and then the call is reported as failed.
  if (setjmp(png_jmpbuf(png))) return false;
  call();
  return true;
}

// libpng's message of the last error, kept instead of printed.
void KeepError(png_structp png, png_const_charp message) {
  // The error pointer is the string that was passed at creation: Encoder's or Decoder's error.
  auto* kept = static_cast<std::string*>(png_get_error_ptr(png));
  *kept = message;
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

bool LittleEndian() {
  const uint16_t probe = 1;
  uint8_t first;
  std::memcpy(&first, &probe, 1);
  // The first byte in memory of the value 1 is 1 only on a little-endian host.
  return first == 1;
}

}  // namespace

uint8_t EncodeSrgb8(double linear) {
  // NaN becomes 0. For example, 0.5 encodes as 1.055 × 0.5^(1/2.4) − 0.055 ≈ 0.7354, times 255 is
  // about 187.5, rounded to 188.
  const double x = std::isnan(linear) ? 0.0 : std::clamp(linear, 0.0, 1.0);
  const double encoded = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
  return static_cast<uint8_t>(std::lround(encoded * 255.0));
}

void EncodeSrgbRow(const Vector3* linear, int width, uint8_t* rgb) {
  for (int x = 0; x < width; ++x) {
    rgb[3 * x] = EncodeSrgb8(linear[x].x);
    rgb[3 * x + 1] = EncodeSrgb8(linear[x].y);
    rgb[3 * x + 2] = EncodeSrgb8(linear[x].z);
  }
}

uint16_t EncodeHeight16(double height, HeightRange range) {
  // With low 0 and high 2, a height of 0.5 gives 0.25, which is 16383.75 and rounds to 16384. When
  // low equals high, a height at that value gives 0/0, which is NaN and becomes 0.
  const double unit = (height - range.low) / (range.high - range.low);
  const double x = std::isnan(unit) ? 0.0 : std::clamp(unit, 0.0, 1.0);
  return static_cast<uint16_t>(std::lround(x * 65535.0));
}

// ---------------------------------------------------------------- writing

struct PngWriter::Encoder {
  OutputFile& file;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string error;      // libpng's message
  std::string fileError;  // the file's, which says more
  bool failed = false;

  explicit Encoder(OutputFile& output) : file(output) {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, KeepError, IgnoreWarning);
    if (png) info = png_create_info_struct(png);
    if (!png || !info) file.Fail("out of memory for the image encoder");
    png_set_write_fn(png, this, WriteBytes, FlushNothing);
  }
  ~Encoder() { png_destroy_write_struct(&png, &info); }

  // The exception is caught here rather than let through libpng's C frames; png_error then jumps
  // back to Guarded, and Run throws the saved message.
  static void WriteBytes(png_structp png, png_bytep bytes, png_size_t size) {
    auto* encoder = static_cast<Encoder*>(png_get_io_ptr(png));
    try {
      encoder->file.Write(bytes, size);
    } catch (const std::exception& failure) {
      encoder->fileError = failure.what();
    }
    if (!encoder->fileError.empty()) png_error(png, "write failed");
  }
  static void FlushNothing(png_structp) {}

  // Rethrows what stopped libpng: the file's own error, or the encoder's.
  template <typename Call>
  void Run(Call call) {
    // Once libpng has jumped out of a call, the encoder is not used again.
    if (failed) file.Fail("the image encoder stopped at an earlier error");
    if (Guarded(png, call)) return;
    failed = true;
    // The file's message already reads "cannot write 'PATH': …", so it is thrown as it is.
    if (!fileError.empty()) throw std::runtime_error(fileError);
    file.Fail("cannot encode the image: " + error);
  }
};

PngWriter::PngWriter(OutputFile& file, int width, int height, PngLayout layout,
                     const std::map<std::string, std::string>& texts)
    : encoder_(std::make_unique<Encoder>(file)) {
  // Each chunk points into the strings of `texts`, which stay alive for the whole constructor.
  std::vector<png_text> chunks;
  for (const auto& [keyword, text] : texts) {
    png_text chunk{};
    chunk.compression = PNG_TEXT_COMPRESSION_NONE;
    chunk.key = const_cast<char*>(keyword.c_str());
    chunk.text = const_cast<char*>(text.c_str());
    chunk.text_length = text.size();
    chunks.push_back(chunk);
  }
  const bool grey = layout == PngLayout::kGrey16;
  png_structp png = encoder_->png;
  png_infop info = encoder_->info;
  encoder_->Run([&] {
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 grey ? 16 : 8, grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Colour is sRGB and heights are linear; a normal map's bytes are no colour at all, and
    // a reader that took them for one would convert them.
    if (layout == PngLayout::kRgb8) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    // A layout that is neither kRgb8 nor kGrey16 gets neither an sRGB chunk nor a gAMA chunk.
    if (grey) png_set_gAMA(png, info, 1.0);
    if (!chunks.empty()) png_set_text(png, info, chunks.data(), static_cast<int>(chunks.size()));
    png_write_info(png, info);
    // PNG stores 16-bit samples high byte first. Rows are given in the host's order, so a
    // little-endian host has libpng swap each pair of bytes.
    if (grey && LittleEndian()) png_set_swap(png);
  });
}

PngWriter::~PngWriter() = default;

void PngWriter::WriteRow(const void* row) {
  png_structp png = encoder_->png;
  encoder_->Run([&] { png_write_row(png, static_cast<png_const_bytep>(row)); });
}

void PngWriter::Finish() {
  png_structp png = encoder_->png;
  encoder_->Run([&] { png_write_end(png, nullptr); });
  // The OutputFile is finished only after the PNG end, so a full disk is caught as well.
  encoder_->file.Finish();
}

// ---------------------------------------------------------------- reading

namespace {

struct Decoder {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  // This message is kept until libpng writes its own through KeepError.
  std::string error = "not a PNG file";

  explicit Decoder(const std::string& path) {
    file = OpenFile(PathFromUtf8(path), "rb");
    if (!file)
      throw InputError(path, kWholeFile,
                       "cannot read the image: " + std::string(std::strerror(errno)));
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, KeepError, IgnoreWarning);
    if (png) info = png_create_info_struct(png);
    if (png && info) png_init_io(png, file);
  }
  ~Decoder() {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
  }
};

}  // namespace

PngPixels ReadPng(const std::string& path) {
  Decoder decoder(path);
  png_structp png = decoder.png;
  png_infop info = decoder.info;
  PngPixels pixels;
  const auto fail = [&] {
    throw InputError(path, kWholeFile, "cannot read the image: " + decoder.error);
  };
  if (!png || !info) fail();
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  if (!Guarded(png, [&] {
        png_read_info(png, info);
        png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
      })) {
    fail();
  }
  // No conversions are set, so only the two layouts that PngWriter writes are accepted.
  const bool rgb8 = colourType == PNG_COLOR_TYPE_RGB && bitDepth == 8;
  const bool grey16 = colourType == PNG_COLOR_TYPE_GRAY && bitDepth == 16;
  if (!rgb8 && !grey16) {
    decoder.error = "not 8-bit RGB or 16-bit grey";
    fail();
  }
  pixels.width = static_cast<int>(width);
  pixels.height = static_cast<int>(height);
  pixels.channels = rgb8 ? 3 : 1;
  pixels.bitDepth = bitDepth;
  const size_t rowSamples = static_cast<size_t>(width) * pixels.channels;
  std::vector<uint8_t> row(rowSamples * (bitDepth / 8));
  pixels.samples.reserve(rowSamples * height);
  for (png_uint_32 y = 0; y < height; ++y) {
    if (!Guarded(png, [&] { png_read_row(png, row.data(), nullptr); })) fail();
    for (size_t i = 0; i < rowSamples; ++i) {
      // Read rows keep the file's byte order, high byte first, so the bytes 0x12 and 0x34 make the
      // sample 0x1234.
      pixels.samples.push_back(grey16 ? static_cast<uint16_t>(row[2 * i] << 8 | row[2 * i + 1])
                                      : row[i]);
    }
  }
  png_textp texts = nullptr;
  int count = 0;
  if (!Guarded(png, [&] {
        // Text chunks may follow the image data, so they are collected only after png_read_end.
        png_read_end(png, info);
        png_get_text(png, info, &texts, &count);
      })) {
    fail();
  }
  for (int i = 0; i < count; ++i) pixels.texts[texts[i].key] = texts[i].text;
  return pixels;
}

}  // namespace standin
