/*
 * Streams baked heights into an OpenEXR file one scanline at a time and reads them back.
 * FileStream routes OpenEXR's writes and seeks to an OutputFile. Encoder owns that stream, the
 * Imf::OutputFile built on it, and one row buffer that WriteRow fills before each scanline. When
 * writing, OpenEXR exceptions become the file's Fail message; when reading, they become
 * InputError.
 */
#include "standin/render/exr_io.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>

#include <algorithm>
#include <exception>

#include "standin/resources/input_error.h"

namespace standin {

namespace {

const char kHeightChannel[] = "Y";

// OpenEXR writes through this, and goes back to fill in its table of row offsets.
class FileStream : public Imf::OStream {
 public:
  explicit FileStream(OutputFile& file)
      : Imf::OStream(file.Place().string().c_str()), file_(file) {}
  void write(const char bytes[], int size) override {
    file_.Write(bytes, static_cast<size_t>(size));
  }
  uint64_t tellp() override { return file_.Position(); }
  void seekp(uint64_t position) override { file_.Seek(position); }

 private:
  OutputFile& file_;
};

// Header(width, height) puts the data window's origin at 0, 0, which is the only origin
// ReadExrHeights accepts.
Imf::Header HeightHeader(int width, int height) {
  Imf::Header header(width, height);
  header.compression() = Imf::ZIP_COMPRESSION;
  header.channels().insert(kHeightChannel, Imf::Channel(Imf::FLOAT));
  return header;
}

}  // namespace

// Members are built in declaration order and destroyed in reverse. So stream exists before output
// writes the header, and it outlives output's destructor, which still writes through it.
struct ExrHeightWriter::Encoder {
  OutputFile& file;
  FileStream stream;
  Imf::OutputFile output;
  std::vector<float> row;

  Encoder(OutputFile& outputFile, int width, int height)
      : file(outputFile), stream(file), output(stream, HeightHeader(width, height)), row(width) {
    // Every scanline reads the one row buffer: no row stride.
    Imf::FrameBuffer frame;
    frame.insert(kHeightChannel,
                 Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(row.data()), sizeof(float), 0));
    output.setFrameBuffer(frame);
  }
};

namespace {

// OpenEXR's errors become the file's one-line message; the file's own pass as they are.
template <typename Call>
void Encode(OutputFile& file, Call call) {
  try {
    call();
  } catch (const Iex::BaseExc& failure) {
    file.Fail(std::string("cannot encode the image: ") + failure.what());
  }
}

}  // namespace

ExrHeightWriter::ExrHeightWriter(OutputFile& file, int width, int height) {
  // Building the encoder inside Encode turns a failing header write into the file's message.
  Encode(file, [&] { encoder_ = std::make_unique<Encoder>(file, width, height); });
}

ExrHeightWriter::~ExrHeightWriter() = default;

void ExrHeightWriter::WriteRow(const float* heights) {
  std::copy(heights, heights + encoder_->row.size(), encoder_->row.begin());
  Encode(encoder_->file, [&] { encoder_->output.writePixels(1); });
}

// OpenEXR writes its table of row offsets as the file object goes, and keeps quiet about a
// failure then; the file remembers it.
void ExrHeightWriter::Finish() {
  // The reference is taken first because reset destroys the encoder that holds it. The reset must
  // also come before file.Finish.
  OutputFile& file = encoder_->file;
  encoder_.reset();
  file.Finish();
}

ExrHeights ReadExrHeights(const std::string& path) {
  try {
    Imf::InputFile input(path.c_str());
    const Imath::Box2i window = input.header().dataWindow();
    if (!input.header().channels().findChannel(kHeightChannel)) {
      throw InputError(path, "/", "the image has no Y channel");
    }
    // The slice base below addresses pixel 0, 0 at samples.data(), which only fits a data window
    // that starts there.
    if (window.min.x != 0 || window.min.y != 0) {
      throw InputError(path, "/", "the image's data window does not start at 0, 0");
    }
    ExrHeights heights;
    // With the origin at 0, 0 the window's bounds are inclusive: a max of 4, 36 gives 5 by 37.
    heights.width = window.max.x - window.min.x + 1;
    heights.height = window.max.y - window.min.y + 1;
    heights.samples.resize(static_cast<size_t>(heights.width) * heights.height);
    Imf::FrameBuffer frame;
    frame.insert(kHeightChannel,
                 Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(heights.samples.data()),
                            sizeof(float), sizeof(float) * heights.width));
    input.setFrameBuffer(frame);
    input.readPixels(0, window.max.y);
    return heights;
  } catch (const Iex::BaseExc& failure) {
    // A missing file, or one that is no OpenEXR image, comes out as InputError through here.
    throw InputError(path, "/", std::string("cannot read the image: ") + failure.what());
  }
}

}  // namespace standin
