/*
 * Reads the page folder into memory once. ReadPageFiles walks the folder and its subfolders and
 * keeps only regular files whose extension appears in the media-type table. Each kept file is
 * keyed by a URL path built from where it sits under the folder. Files of other kinds are skipped
 * without notice, and a folder with no index.html at its top fails the whole read.
 */
#include "standin/studio/page_files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace standin {

namespace {

namespace fs = std::filesystem;

// Extensions are matched exactly and with case, so "logo.PNG" is not served.
const std::map<std::string, std::string> kMediaTypes = {{".html", "text/html; charset=utf-8"},
                                                        {".css", "text/css; charset=utf-8"},
                                                        {".js", "text/javascript; charset=utf-8"},
                                                        {".svg", "image/svg+xml"},
                                                        {".png", "image/png"},
                                                        {".ico", "image/x-icon"}};

std::string Content(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

}  // namespace

std::map<std::string, PageFile> ReadPageFiles(const fs::path& folder) {
  std::map<std::string, PageFile> files;
  std::error_code error;
  // In this error_code form, a folder that cannot be opened yields no entries instead of throwing,
  // and the index.html check below then names the folder.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error)) {
    const auto type = kMediaTypes.find(entry.path().extension().string());
    if (!entry.is_regular_file() || type == kMediaTypes.end()) continue;
    // For example, folder "page" and file "page/editors/gradient.js" give "/editors/gradient.js";
    // generic_string writes forward slashes on every platform.
    const std::string url = "/" + entry.path().lexically_relative(folder).generic_string();
    files[url] = {Content(entry.path()), type->second};
  }
  if (!files.count("/index.html")) {
    throw std::runtime_error("the studio's page folder " + folder.string() +
                             " holds no index.html");
  }
  return files;
}

}  // namespace standin
