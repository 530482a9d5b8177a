// The XML procedure wrapper: runs a stored procedure whose whole result is
// one XML text (a family with no result column, or one heap-text column),
// reads that text, closes the result and hands the text over, optionally
// behind an XML declaration.
//
//   SprocWrapper<MMSummPageGetMA, MMSummPageGetMA_t> sp("Class::method", nullptr);
//   sp.getCursor()->setValues(userId, localeId);
//   std::string xml;
//   if (sp.getXMLFromCursor(xml, nullptr, false, true) != 0) log(sp.getErrorString());
//
// X is the family's binding object, X_t its row struct.  getXMLFromCursor
// never sets the open mark, so closeCursor and the destructor close only a
// result that something else marked open.
//
// Ownership: the wrapper owns its binding object (created by the
// SprocWrapper constructor, deleted by the destructor); the caller's tag
// must outlive the wrapper.  Thread-safety: one thread at a time.
#pragma once

#include <string>

#include "platform/db/DBtable.h"
#include "platform/log/EvDebug.h"

// Kind texts named in the wrapper's log line.
inline constexpr char CURSOR[] = "Cursor";
inline constexpr char TABLE[] = "Table";
inline constexpr char SPROC[] = "SProcedure";

template <typename X, typename X_t>
class CursorWrapper {
 public:
  // Closes the result when it is marked open, then deletes the binding object.
  ~CursorWrapper() {
    if (m_open) closeCursor(nullptr);
    m_open = false;
    delete m_cursor;
    m_cursor = nullptr;
  }
  CursorWrapper(const CursorWrapper&) = delete;
  CursorWrapper& operator=(const CursorWrapper&) = delete;

  // The owned binding object: bind the inputs with its setValues first.
  X* getCursor() { return m_cursor; }
  X_t* getDataPtr() { return m_cursor->getDataPtr(); }
  // The text of the last database error met; empty until then.
  const std::string& getErrorString() const { return m_error; }

  // Runs the procedure, reads its result as one text and closes it.  0: XML
  // holds the text (behind "<?xml version='1.0' encoding='utf-8' ?>", or 1.1
  // with XML11, when ADDHEADER), or is left as it was when the text is
  // empty.  -1: a run, read or close failed; XML is left as it was, the
  // error text holds the database's text (copied to *ERR when ERR is given).
  // A failed run or read still closes the result once.  Writes no log line.
  int getXMLFromCursor(std::string& xml, std::string* err, bool xml11, bool addHeader) {
    std::string text;
    int code = m_cursor->openCursor();
    if (code == 0) code = m_cursor->getXMLResult(text);
    if (code != 0) {
      noteError(code, err);
      m_cursor->closeCursor();  // the run's or read's error is the one reported
      return -1;
    }
    code = m_cursor->closeCursor();
    if (code != 0) {
      noteError(code, err);
      return -1;
    }
    if (text.empty()) return 0;
    if (!addHeader) {
      xml = text;
    } else {
      xml = xml11 ? "<?xml version='1.1' encoding='utf-8' ?>" : "<?xml version='1.0' encoding='utf-8' ?>";
      xml += text;
    }
    return 0;
  }

  // Closes the result when it is marked open (0 and nothing done otherwise);
  // a failed close is logged at debug level under the caller's tag and its
  // text copied to *ERR when ERR is given.  The mark is cleared either way.
  int closeCursor(std::string* err) {
    if (!m_open) return 0;
    const int code = m_cursor->closeCursor();
    if (code != 0) {
      m_error = m_cursor->getErrorStr(code);
      EvDebug().Debug(m_tag, "Close Cursor on [%s] %s failed. Error [%s]", m_cursor->getTableName(), m_kind,
                      m_error.c_str());
      if (err) *err = m_error;
    }
    m_open = false;
    return code;
  }

 protected:
  CursorWrapper(const char* tag, DBtran* tran, const char* kind) : m_tran(tran), m_tag(tag ? tag : ""), m_kind(kind) {}

  X* m_cursor = nullptr;
  DBtran* m_tran;
  bool m_open = false;
  const char* m_tag;
  const char* m_kind;
  std::string m_error;

 private:
  void noteError(int code, std::string* err) {
    m_error = m_cursor->getErrorStr(code);
    if (err) *err = m_error;
  }
};

template <typename X, typename X_t>
class SprocWrapper : public CursorWrapper<X, X_t> {
 public:
  // TAG: the caller's "Class::method"; TRAN may be null.  Builds the
  // binding object on TRAN (it joins TRAN when TRAN is not null).
  SprocWrapper(const char* tag, DBtran* tran) : CursorWrapper<X, X_t>(tag, tran, SPROC) {
    this->m_cursor = new X(tran);
  }
};
