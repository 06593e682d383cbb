// The page's files, read once at start: the server answers with these and nothing else, so
// no path a browser sends reaches the file system.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace standin {

struct PageFile {
  std::string content;
  std::string mediaType;
};

// By URL path ("/index.html", "/editors/gradient.js"): the folder's files of the kinds a page
// is made of, its subfolders included. Throws std::runtime_error when the folder has no
// index.html.
std::map<std::string, PageFile> ReadPageFiles(const std::filesystem::path& folder);

}  // namespace standin
