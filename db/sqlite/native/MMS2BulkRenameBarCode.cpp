// Native body of the procedure MMS2BulkRenameBarCode: renames the barcodes
// of the media listed in ?2 (<MediaIdList><Media ID="n"/>...</MediaIdList>),
// all of them media of library ?1, by rename operation ?3 with text ?4:
//    1  the barcode in upper case (the text is not used);
//    2  the text put before the barcode;
//    4  the text put after the barcode;
//    8  a leading text removed (a barcode that does not start with it stays);
//   16  a trailing text removed (a barcode that does not end with it stays).
// Bit 0x80 of ?3, which callers always set, and the constant ?5 select
// nothing.  Texts are compared as barcodes are, ASCII letters without
// regard to case.
//
// Exactly one row (NumberOfMediaChanged, ReturnErrorCode, ReturnMessage).
// Every check runs before anything is written, so a refusal changes nothing:
//   -1  the list is not such a document or names no medium, a listed medium
//       is not one of the library, the operation is unknown, operations 2 to
//       16 get an empty text, or a new barcode would be empty or longer than
//       256 characters;
//   -2  a new barcode would equal the barcode of another medium of the
//       library (as it stands after the rename).
// Otherwise the changed barcodes are written, with 0 and an empty message.
#include <cstdint>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "db/sqlite/native/ListInputs.h"
#include "platform/db/NativeBody.h"

namespace {

constexpr int64_t kRefused = -1;
constexpr int64_t kDuplicate = -2;
constexpr size_t kBarcodeMax = 256;

std::string folded(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool startsWith(const std::string& text, const std::string& part) {
  return text.size() >= part.size() && folded(text.substr(0, part.size())) == folded(part);
}

bool endsWith(const std::string& text, const std::string& part) {
  return text.size() >= part.size() && folded(text.substr(text.size() - part.size())) == folded(part);
}

// The media ids of the list document, in document order, each once; false
// for anything but one MediaIdList element holding only Media elements whose
// ID is a media id.
bool mediaIds(const std::string& text, std::vector<int64_t>& ids) {
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) return false;
  pugi::xml_node root = doc.document_element();
  if (std::string(root.name()) != "MediaIdList" || root.next_sibling()) return false;
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    std::vector<int64_t> one;
    if (child.type() != pugi::node_element || std::string(child.name()) != "Media" ||
        !mm::db::lists::parseIdList(child.attribute("ID").value(), one) || one.size() != 1) {
      return false;
    }
    ids.push_back(one[0]);
  }
  ids = mm::db::lists::uniqueInOrder(ids);
  return !ids.empty();
}

bool knownOperation(int64_t operation) {
  return operation == 1 || operation == 2 || operation == 4 || operation == 8 || operation == 16;
}

// BARCODE renamed by OPERATION (a known one) with TEXT.
std::string renamed(int64_t operation, const std::string& text, const std::string& barcode) {
  switch (operation) {
    case 1:
      return folded(barcode);
    case 2:
      return text + barcode;
    case 4:
      return barcode + text;
    case 8:
      return startsWith(barcode, text) ? barcode.substr(text.size()) : barcode;
    default:
      return endsWith(barcode, text) ? barcode.substr(0, barcode.size() - text.size()) : barcode;
  }
}

}  // namespace

MM_NATIVE_BODY(MMS2BulkRenameBarCode) {
  const mm::db::SqlValue& libraryId = call.inputs.at(0);
  const int64_t operation = mm::db::asInt(call.inputs.at(2)) & ~int64_t{0x80};
  const std::string text = mm::db::asText(call.inputs.at(3));
  auto answer = [&call](int64_t changed, int64_t code, const std::string& message) {
    call.rows.push_back({changed, code, message});
    return mm::db::kOk;
  };

  std::vector<int64_t> ids;
  if (!mediaIds(mm::db::asText(call.inputs.at(1)), ids)) return answer(0, kRefused, "The media id list is not valid");
  if (!knownOperation(operation)) {
    return answer(0, kRefused, "Unknown rename operation [" + std::to_string(operation) + "]");
  }
  if (operation != 1 && text.empty()) return answer(0, kRefused, "The rename text is empty");

  // Every medium of the library with its barcode as it will stand.
  mm::db::SqlResult library = mm::db::execSql(
      mm::db::DbFile::Main, "SELECT MediaId, BarCode FROM MMMedia WHERE LibraryId = ?1 ORDER BY MediaId", {libraryId});
  if (!library.ok()) return mm::db::failedWith(call, library);
  std::map<int64_t, std::string> after;
  for (const mm::db::SqlRow& row : library.rows) after[mm::db::asInt(row[0])] = mm::db::asText(row[1]);
  std::map<int64_t, std::string> changes;
  for (int64_t id : ids) {
    auto it = after.find(id);
    if (it == after.end()) {
      return answer(
          0, kRefused,
          "Medium [" + std::to_string(id) + "] is not a medium of library [" + mm::db::asText(libraryId) + "]");
    }
    const std::string barcode = renamed(operation, text, it->second);
    if (barcode.empty() || barcode.size() > kBarcodeMax) {
      return answer(0, kRefused, "The new barcode of medium [" + std::to_string(id) + "] would be empty or too long");
    }
    if (barcode != it->second) changes[id] = barcode;
    it->second = barcode;
  }
  for (const auto& [id, barcode] : changes) {
    for (const auto& [other, otherBarcode] : after) {
      if (other != id && folded(otherBarcode) == folded(barcode)) {
        return answer(0, kDuplicate,
                      "The new barcode [" + barcode + "] of medium [" + std::to_string(id) +
                          "] duplicates the barcode of medium [" + std::to_string(other) + "]");
      }
    }
  }

  for (const auto& [id, barcode] : changes) {
    mm::db::SqlResult write =
        mm::db::execSql(mm::db::DbFile::Main, "UPDATE MMMedia SET BarCode = ?1 WHERE MediaId = ?2", {barcode, id});
    if (!write.ok()) return mm::db::failedWith(call, write);
    if (write.changes != 1) {
      call.error = "MMS2BulkRenameBarCode: the barcode of medium " + std::to_string(id) + " changed no row";
      return mm::db::kErrNoRowChanged;
    }
  }
  return answer(static_cast<int64_t>(changes.size()), 0, "");
}
