#pragma once
// One tinyxml2 document together with the file it belongs to, for one
// read-change-write job on the caller's stack: open an existing file or create
// a new document, change it through getDocument() and getRoot(), then save().

#include <fmt/format.h>
#include <tinyxml2.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "tellog/tellog.h"
#include "utils/file.hpp"

namespace xml {

enum class Operation : std::uint8_t {
  Open = 1,    // read the document from an existing file
  Create = 2,  // build a new document in memory
};

template <Operation Op>
class XMLDocument {
 public:
  // Opens `path`; an empty path loads nothing. getRoot() is null unless the
  // file was loaded.
  explicit XMLDocument(std::string path) requires(Op == Operation::Open)
      : path_(std::move(path)), document_(newDocument()) {
    open();
  }

  // Open: as above; the declaration and the root name are not used.
  // Create: a new document holding the declaration (such as
  // `xml version="1.0" encoding="UTF-8"`) and an empty root element.
  XMLDocument(std::string path, const std::string& declaration, const std::string& rootName)
      : path_(std::move(path)), document_(newDocument()) {
    if constexpr (Op == Operation::Open) {
      open();
    } else {
      create(declaration, rootName);
    }
  }

  XMLDocument(const XMLDocument&) = delete;
  XMLDocument& operator=(const XMLDocument&) = delete;

  const std::string& getPath() const { return path_; }
  tinyxml2::XMLDocument* getDocument() const { return document_.get(); }
  // The root element; null when opening failed.
  tinyxml2::XMLElement* getRoot() const { return root_; }

  // Writes the document, indented, to `target` (its own path when empty),
  // creating missing parent folders and replacing an existing file. False,
  // with an error log line, when a folder cannot be created or the file cannot
  // be written. A file-system error while creating folders is thrown as
  // Exception.
  bool save(const std::string& target = {}) const {
    const std::string& file = target.empty() ? path_ : target;
    const std::string parent = std::filesystem::path(file).parent_path().string();
    if (!parent.empty() && !file::mkdirs(parent)) {
      LOG_ERROR("Failed: {}, return", fmt::format("Create dir `{}` failed", parent));
      return false;
    }
    std::FILE* stream = std::fopen(file.c_str(), "w");
    if (stream == nullptr) {
      LOG_ERROR("Failed: {}, return",
                fmt::format("Save XmlFile `{}` failed: {}", file,
                            static_cast<int>(tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED)));
      return false;
    }
    // tinyxml2 does not look at its writes: a full disk shows only in the stream.
    errno = 0;
    document_->SaveFile(stream, false);
    bool written = std::ferror(stream) == 0;
    int writeError = errno;
    if (std::fclose(stream) != 0) {
      if (written) writeError = errno;
      written = false;
    }
    if (!written) {
      LOG_ERROR("Failed: {}, return", fmt::format("Save XmlFile `{}` failed: {}", file,
                                                  std::strerror(writeError != 0 ? writeError : EIO)));
      return false;
    }
    return true;
  }

  // The whole document as save() writes it.
  std::string getText() const {
    if (!document_) {
      LOG_ERROR("Failed: {}, return", "");
      return {};
    }
    tinyxml2::XMLPrinter printer(nullptr, false);
    document_->Print(&printer);
    return std::string(printer.CStr());
  }

 private:
  static std::unique_ptr<tinyxml2::XMLDocument> newDocument() {
    return std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
  }

  void open() {
    if (path_.empty()) {
      return;
    }
    if (!load()) {
      document_->Clear();
      LOG_ERROR("Failed: {}", "XMLDocument init failed.");
    }
  }

  bool load() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path_, ec)) {
      LOG_ERROR("Failed: {}, return", fmt::format("File `{}` not found", path_));
      return false;
    }
    if (document_->LoadFile(path_.c_str()) != tinyxml2::XML_SUCCESS) {
      LOG_ERROR("Failed: {}, return", fmt::format("Load XmlFile {} failed", path_));
      return false;
    }
    root_ = document_->FirstChildElement();
    return true;
  }

  void create(const std::string& declaration, const std::string& rootName) {
    // An empty declaration or element name would not print as XML.
    if (!declaration.empty()) {
      document_->InsertFirstChild(document_->NewDeclaration(declaration.c_str()));
    }
    if (!rootName.empty()) {
      root_ = document_->NewElement(rootName.c_str());
      document_->InsertEndChild(root_);
    }
    if (root_ == nullptr) {
      LOG_ERROR("Failed: {}", "XMLDocument init failed.");
    }
  }

  std::string path_;
  std::unique_ptr<tinyxml2::XMLDocument> document_;
  tinyxml2::XMLElement* root_ = nullptr;  // owned by document_
};

}  // namespace xml
