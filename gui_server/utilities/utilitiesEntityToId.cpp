// The name-to-id conversion of a request document through the XML wrapper
// of its procedure.
#include "gui_server/utilities/utilitiesEntityToId.h"

#include "Db/Proc/EntityNameToIdConverter.h"
#include "Db/SprocWrapper.h"
#include "platform/log/EvDebug.h"

// Hands the document to the procedure's cursor and collects the XML answer in a separate string,
// so that a failure cannot leave a half-written document.
bool EntityToIdConverter(std::string& document) {
  SprocWrapper<EntityNameToIdConverter, EntityNameToIdConverter_t> converter("EntityNameToIdConverter", nullptr);
  converter.getCursor()->setValues(document.c_str());
  std::string converted;
  if (converter.getXMLFromCursor(converted, nullptr, false, true) != 0) {
    EvDebug("EntityToIdConverter")
        .error("Sp[EntityNameToIdConverter] Failed to execute with error string:\n[%s]",
               converter.getErrorString().c_str());
    return false;
  }
  // Swapped only after success; until here the text whose pointer setValues received stays
  // unmodified.
  document.swap(converted);
  return true;
}
