// The library's own short list of message texts, and the lookup order over
// the catalogues: the own list, then the media manager error and string
// catalogues.  To serve another catalogue, ask it in findLocText.
#include "platform/log/LocTextList.h"

#include <algorithm>
#include <iterator>

#include "platform/log/ErrorTrans.h"
#include "platform/log/catalogue/MessageCatalogue.h"

namespace mm::log {
namespace {

// Finds the text of a message id by asking a table compiled into the program first and the wider
// catalogues after it. An id absent from the table goes to exactly one catalogue: its top byte
// picks the error catalogue, which gets the low 24 bits, or the general one, which gets the whole
// id. The table is constant data whose order is checked during compilation, so a look-up needs no
// set-up call and no lock here. Texts are returned raw, with placeholders unfilled, and a null
// result means that neither the table nor the chosen catalogue had the id.
struct LocText {
  // The whole message id, catalogue byte included, and the key by which the table is ordered.
  // Entries are brace-initialised by position, so this field must stay ahead of the text.
  unsigned long id;
  // A string literal, so the pointer stays valid for the whole run and nobody frees it. Unnumbered
  // placeholders take arguments by position: "%d of %d nodes are offline" with 2 and 5 reads "2 of
  // 5 nodes are offline". Rewording a text so that its placeholders change order therefore also
  // changes which argument lands where, unless they carry "^N" markers. A literal percent sign has
  // to be written "%%". Leading spaces and trailing newlines belong to the text and reach the
  // reader, so they should not be trimmed without checking how the text is joined to others.
  const char* text;
};

// Sorted by id.
constexpr LocText kOwnTexts[] = {
    {0x200001d2, "%d of %d nodes are offline"},
    {0x200001d3, "Online"},
    {0x200001d4, "Infinite retention"},
    {0x200001d5, "%d days and %d cycles"},
    {0x200001d6, "Storage pool [%s] was not found."},
    {0x200001d7, "no writers allowed"},  // follows "Ready" in a mount path's status
    {0x200001dc, "%d of %d mount paths are offline"},
    {0x20000212, "%d of %d MediaAgents are offline"},
    {0x23000002, "Failed to allocate memory."},
    {0x2300000e, "Unknown operation."},
    {0x23000028, "Failed to set the data interface of MediaAgent [%s]."},
    {0x23000029, "New media were found in the library."},
    {0x23000030, "Unable to contact the Job Manager."},
    {0x230000ef, "Library [%s] is not ready: it is broken, disabled or offline."},
    {0x23000116, "Cleaning of drive [%d] (%s) has started."},
    {0x23000117, "Cleaning of drive [%d] (%s) is done."},
    {0x23000128, "No new media were found in the library."},
    {0x2300013f, "The thresholds could not be stored in the database."},
    {0x2300018e, "Unable to add barcode pattern [%s]: %s"},
    {0x2300018f, "Unable to remove barcode pattern [%s]: %s"},
    {0x23000190, "Unable to change barcode pattern [%s]: %s"},
    {0x23000191, "Scratch pool [%d] was created, but its barcode patterns could not be attached: %s"},
    {0x230001c3, "The SCSI-2 reservation cannot be released: the request names no drive."},
    {0x230001e2, "The library type of the request is not one of DISK, TAPE, RPSTORE and All."},
    {0x230001e3, "The requested information could not be read from the database."},  // several lookups
    {0x230001fc, "Unable to add the switch [%s] to the list: %s"},
    {0x230001fd, "Unable to delete the switch [%s] from the list: %s"},
    {0x230001fe, "Unable to update the switch [%s] in the list: %s"},
    {0x23000238, "The index cache found at the network share is not the index cache of the profile."},
    {0x2300023d, "The target directory already holds this index cache, which the access path of %s also uses."},
    {0x2300023e, "The target directory already holds this index cache, which the access paths of %s also use."},
    {0x2300023f, "The directory tool could not be run on the MediaAgent."},
    {0x23000242, "The directory [%s] holds index cache [%s], not index cache [%s]; its pool is not shared."},
    {0x23000243, "The directory [%s] holds index cache [%s] of a shared pool, not index cache [%s]."},
    {0x23000244, "The index cache found at the target directory is not known to the database."},
    {0x23000248, "The index cache settings could not be stored in the database."},
    {0x2300024c, "Failed to get the client information of the MediaAgent."},
    {0x23000252, "The index cache configuration could not be updated in the database."},
    {0x23000257, "The index cache cannot be unshared: these storage policies fail over to the MediaAgent: %s"},
    {0x23000263, "The index cache directory was copied from [%s] to [%s] on MediaAgent [%s]."},
    {0x23000265, "A network path must name its host and share as \\\\host/share."},
    {0x230002a0, "An index cache was found at the target directory. Use it?"},
    {0x230002cc, "Failed to read the media contents from the database."},
    {0x230002f5, "Unknown location"},
    {0x230002f6, "Not available"},
    {0x23000300, "The medium holds backup data."},
    {0x23000301, "The medium holds no backup data."},
    {0x23000304, "Archive"},
    {0x23000305, "Full"},
    {0x23000306, "Transaction Log"},
    {0x23000307, "Incremental"},
    {0x23000308, "Snapshot"},
    {0x23000309, "Cumulative"},
    {0x2300030a, "Differential"},
    {0x2300030b, "Synthetic Full"},
    {0x2300030c, "Offline Full"},
    {0x2300030d, "Incremental after Synthetic Full"},
    {0x2300030e, "Replication"},
    {0x2300030f, "Differential after Synthetic Full"},
    {0x23000310, "Log Only"},
    {0x23000311, "Archive Log"},
    {0x23000312, "Not identified"},
    {0x23000314, "The scheduled request was not completed: its schedule was not stored."},
    {0x23000315, "The media movement task could not be added."},
    {0x23000318, "Unknown library operation [%lu]."},
    {0x23000319, "The scheduled request was not completed: nothing was scheduled."},
    {0x23000327, "The destination location of the export is not valid."},
    {0x23000337, "Running jobs still hold reservations of the drive; those reservations are kept."},
    {0x23000338, "Online"},
    {0x23000339, "Offline"},
    {0x2300033a, "Broken"},
    {0x2300033b, "Not broken"},
    {0x2300033c, "Enabled"},
    {0x2300033d, "Disabled"},
    {0x23000344, "Failed to set the description of the MediaAgent."},
    {0x23000345, "Failed to set the maximum number of reservations of the MediaAgent."},
    {0x23000373, "Not set"},
    {0x230003b3, "The properties of library [%d] could not be read: %s"},
    {0x230003b4, "No default media type"},
    {0x230003b5, "The changes are recorded in the audit trail."},
    {0x230003bc, "The MediaAgent was put offline."},
    {0x230003bd, "The MediaAgent was put online."},
    {0x230003be, "Failed to put the MediaAgent offline."},
    {0x230003bf, "Failed to put the MediaAgent online."},
    {0x230003c0, "Failed to set the MediaAgent properties."},
    {0x230003c1, "Failed to get the MediaAgent attributes."},
    {0x230003c2, "The data interface of the MediaAgent was changed to [%s]."},
    {0x230003c3, "Multiple"},  // a drive reached through several controllers
    {0x230003fe, "The Index Cache free space warning threshold was changed from %d MB to %d MB."},
    {0x23000419, "Cleaning of drive [%d] (%s) failed (message 0x%x)."},
    {0x2300041f, "The medium is assigned to a storage policy copy."},
    {0x23000451, "The message framework could not be started."},
    {0x23000452, "The request could not be read."},
    {0x230004a8, "Client [%s] now uses software update cache agent [%d]."},
    {0x230004f4, "The index cache path cannot be changed while a disaster recovery backup runs for this MediaAgent."},
    {0x230004f9, "The operation could not be performed on the MediaAgent."},
    {0x230005b4, "The copy details could not be read."},
    {0x230005ff, "Good"},      // brick state, short enough for a 15-byte field
    {0x23000600, "Bad"},
    {0x2300065c, " The user has no right to manage the MediaAgents of this library."},
    {0x2300065d, " The library has no MediaAgent that controls it."},
    {0x2300065e, " The user has no right to manage any MediaAgent that controls this library."},
    {0x230006ae, "Host Status Marked Disabled"},  // a reason the status text leaves out
    {0x23000700, "User [%lu] does not have the right to administer library [%lu]."},
    {0x23000701, "User [%lu] does not have the right to manage library [%lu]."},
    {0x23000702, "User [%lu] does not have the right to manage MediaAgent [%lu]."},
    {0x23000703, "User [%lu] does not have the right to manage the storage configuration of the central server."},
    {0x23000704, "The rights of user [%lu] could not be read."},
    {0x23000705, "User [%lu] does not have the required right on entity [%lu]."},
    {0x23000706, "Library operation %lu (%s) is not available."},
    {0x23000707, "The request holds an element that does not fit it."},
    {0x23000708, "Domain [%ld] is not the domain of this central server: none of its entities is changed here."},
    {0x23000720, "User [%lu] does not have the right to manage client [%lu]."},
    {0x23000730, "The request names id [%lu], which does not fit an id."},
    {0x2300077b, "The intermediate cache directory path is not valid on the MediaAgent."},
    {0x2300079d, "Index cache server profile [%s] was set for MediaAgent [%s]."},
    {0x230007e9, "MediaAgent [%s] no longer uses the index cache server profile [%s]."},
    {0x230007f3, "Jobs are running on the MediaAgent: its intermediate index cache path cannot be changed now."},
    {0x230007f4, "The indices will be copied from [%s] to [%s]. Go on?"},
    {0x230008b1, "The library of the drive was not found."},
    {0x23000a29, "Amazon S3"},
    {0x23000a2a, "Service Host"},
    {0x23000a2b, "Access Key ID"},
    {0x23000a2c, "Secret Access Key"},
    {0x23000a2d, "Bucket"},
    {0x23000a2e, "Verizon Cloud"},
    {0x23000a2f, "Service Host"},
    {0x23000a30, "Access Key ID"},
    {0x23000a31, "Secret Key"},
    {0x23000a32, "Bucket"},
    {0x23000a33, "Google Cloud Storage"},
    {0x23000a34, "Service Host"},
    {0x23000a35, "Access Key"},
    {0x23000a36, "Secret Key"},
    {0x23000a37, "Bucket"},
    {0x23000a38, "Microsoft Azure Storage"},
    {0x23000a39, "Service Host"},
    {0x23000a3a, "Account Name"},
    {0x23000a3b, "Access Key"},
    {0x23000a3c, "Container"},
    {0x23000a3d, "Nirvanix Storage Delivery Network"},
    {0x23000a3e, "Service Host"},
    {0x23000a3f, "User Name"},
    {0x23000a40, "Password"},
    {0x23000a41, "Application Key"},
    {0x23000a42, "Rackspace Cloud Files"},
    {0x23000a43, "Service Host"},
    {0x23000a44, "User Name"},
    {0x23000a45, "API Key"},
    {0x23000a46, "Container"},
    {0x23000a47, "OpenStack Object Storage"},
    {0x23000a48, "Service Host"},
    {0x23000a49, "User Name"},
    {0x23000a4a, "API Key"},
    {0x23000a4b, "Container"},
    {0x23000a4c, "Iron Mountain Archive"},
    {0x23000a4d, "Service Host"},
    {0x23000a4e, "Account Name"},
    {0x23000a4f, "Password"},
    {0x23000a50, "Archive"},
    {0x23000ab1, "The library of the drive could not be read."},
    {0x23000bc7, "Failed to set the automatic decryption property of MediaAgent [%s]."},
    {0x23000bc8, "Failed to set the data loss prevention property of MediaAgent [%s]."},
    {0x23000c3c, "The attributes of drive [%s] could not be changed."},
    {0x23000c3d, "The status [%s] could not be set on drive [%s]."},
    {0x23001215, "The request to refresh the space information of the mount path failed."},
    {0x23001220, "The property cannot be changed while conflicts remain: %s."},
    {0x3e000b79, "The hardware of the storage pool is marked for attention: %s"},
    {0x3e000b7a, "The hardware of the storage pool reports: %s"},
    {0x42000002, "Hard errors (lifetime)"},
    {0x42000003, "Hard errors since the last cleaning"},
    {0x42000004, "Usage in hours (lifetime)"},
    {0x42000005, "Usage in hours since the last cleaning"},
    {0x42000006, "Soft errors (lifetime)"},
    {0x42000007, "Soft errors since the last cleaning"},
    {0x42000008, "The drive controller is offline."},
    {0x42000009, "Element type [%lu] (%s) is not one this request takes; it is skipped."},
    {0x4200000a, "Unknown drive operation [%lu]."},
    {0x4200000b, "Failed to start a database transaction: %s"},
    {0x4200000c, "The user does not have the rights to perform this operation. %s"},
    {0x4200000e, "Failed to commit the database transaction: %s"},
    {0x4200000f, "Failed to store the schedule of the task."},
    {0x42000010, "Failed to add the task."},
    {0x42000012, "Failed to roll back the database transaction: %s"},
    {0x42000013, "The schedule of the job was refused."},
    {0x42000015, "The properties of library [%d] could not be read for the erase: %s"},
    {0x42000027, "Failed to get the operating system of the client."},
    {0x42000031, "Media Expiration for media type[%s]: Changed soft error threshold from [%d] to [%d].\n"},
    {0x42000033, "The SCSI-2 reservation of the drive is not released while its library holds reservations."},
    {0x42000034, "The SCSI-2 reservation of the drive could not be released."},
    {0x48000011, "The properties of the drive or of its library could not be read or changed."},
    {0x50000012, "The jobs could not be unaged."},
    {0x50000091, "The job was not found."},
    {0x50000092, "The job has no data on this storage policy copy."},
    {0x50000093, "The job cannot be unaged."},
    {0x500000aa, "The data of the job cannot be unaged."},
    {0x5000010f, "The retain until time has already passed: no job was unaged."},
    {0x53000190, "Scratch pool [%s] was created."},
    {0x53000191, "Mount path [%s] was added."},
    {0x53000192, "Mount path [%s] was deleted."},
    {0x53000193, "Library [%s] was uninstalled."},
    {0x54000238, "One or more drives could not be reset."},
    {0x54000239, "One or more drives could not be unloaded."},
};

// The look-up below is a binary search: an entry out of order would hide
// others.
constexpr bool sortedById() {
  // Starts at 1 because each step compares an entry with the one before it; starting at 0 would
  // index before the array. A table of one entry runs no step and counts as sorted. The test uses
  // >= rather than >, so a repeated id fails as well: a second 0x23000338 right after the first
  // gives equal neighbours and the result is false. Without that, the search would return the
  // first of the two and the other text could not be reached.
  for (size_t i = 1; i < std::size(kOwnTexts); ++i)
    if (kOwnTexts[i - 1].id >= kOwnTexts[i].id) return false;
  // Comparing neighbours is enough: if every id is greater than the one before it, the whole table
  // rises strictly, and no id can occur twice even far apart.
  return true;
}
// Evaluated by the compiler, which is possible because both the table and the check are constexpr.
// A misplaced or repeated entry stops the build instead of making a message disappear at run time,
// and the check costs nothing when the program runs. For example, placing 0x23000339 ahead of
// 0x23000338 fails here. A new text must therefore be inserted at its place by id, not appended to
// the end or to a group of related texts.
static_assert(sortedById(), "kOwnTexts must be sorted by id, each id once");

// Searches the built-in table only and returns null on a miss, which findLocText takes as the sign
// to go on to the catalogues. The match is on the full id; there is no nearest match and no
// fallback text.
const char* findOwnText(unsigned long id) {
  // Gives the first entry whose id is not less than the wanted one, which need not be the wanted
  // one. Asking for 0x23000003 stops at 0x2300000e, the next id present, while asking for an id
  // above 0x54000239, the last entry, gives the end. The comparison takes an entry on the left and
  // a bare id on the right, so no dummy entry has to be built for the search.
  auto it = std::lower_bound(std::begin(kOwnTexts), std::end(kOwnTexts), id,
                             [](const LocText& t, unsigned long v) { return t.id < v; });
  // The end test must come first, since the end iterator points at no entry and may not be
  // dereferenced. The equality test then turns a stop at a larger neighbour into a miss: for
  // 0x23000003 the entry found holds 0x2300000e, so the result is null and not "Unknown
  // operation."
  return (it != std::end(kOwnTexts) && it->id == id) ? it->text : nullptr;
}

}  // namespace

// The locale parameter is left unnamed because the look-up does not read it: the same id gives the
// same text whatever locale is passed. Callers must be ready for null and must pass the result
// through the argument formatter if it may hold placeholders.
const char* findLocText(unsigned long id, unsigned long /*locale*/) {
  // Being first, this lets a table entry take precedence over a catalogue text with the same id:
  // 0x3e000b79 is answered here although its top byte belongs to the error codes. The test is on
  // the pointer, not on the content, so even an entry with an empty text would count as found.
  if (const char* t = findOwnText(id)) return t;
  // The first mask keeps the catalogue byte for the comparison, the second strips it, because the
  // error catalogue is asked by bare error code. With the base 0x3E000000, id 0x3e000b7b is not in
  // the table, matches the base and is looked up as code 0xb7b, or 2939. The result is returned as
  // it comes, so an error code without a text does not go on to the general catalogue.
  if ((id & 0xFF000000ul) == ErrorTrans::kErrorMessageBase) return mm::text::errorCatalogueText(id & 0xFFFFFF);
  // Here the id is passed whole, since its top byte tells the catalogues apart. This is the last
  // step, so its answer for an unknown id is also the answer of findLocText. A further catalogue
  // has to be asked before this line.
  return mm::text::catalogueText(id);
}

}  // namespace mm::log
