// The job, client, host rename, cloud power management and media agent
// settings families beyond their description rows (drive_families_test.cpp):
// the three batches copied here by hand line by line, what they format on
// both database bases, the argument texts and typed values of the procedures
// that take texts (theirs and the storage pool and scale-out families'), the
// one family named lower-case in the database, and the one without a result
// column.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Db/Cursor/MMGetChunkInfoByJob.h"
#include "Db/Cursor/NasMANameChange.h"
#include "Db/Cursor/getPatchUpdateAgentInfo.h"
#include "Db/Proc/APPStoreDataInterfacePairs.h"
#include "Db/Proc/EntityNameToIdConverter.h"
#include "Db/Proc/MMEnableRansomwareOnMA.h"
#include "Db/Proc/MMGetControllerNodesForScaleOut.h"
#include "Db/Proc/MMGetStoragePolicyCopyDetails.h"
#include "Db/Proc/MMGetStoragePoolDetails.h"
#include "Db/Proc/MMGetStoragePools.h"
#include "Db/Proc/MMIsEntityHasArchiverJob.h"
#include "Db/Proc/MMScaleOutUpdateHwInformationForNode.h"
#include "Db/Proc/MMSetNFSCacheInfo.h"
#include "Db/Proc/YDMReadQuestionFileXML.h"
#include "Db/TableFamilyDesc.h"
#include "platform/db/DBtran.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"
#include "procs/BaseScope.h"
#include "procs/QueryFormat.h"
#include "support/TestDb.h"

namespace {

using mm::test::BaseScope;
using mm::test::BatchCase;
using mm::test::TextProcCase;
using mm::test::given;

// Each row pairs a family's batch with the same text typed out line by line and with its length,
// so blanks, tabs and line breaks all count. The rename's eight lines hold 458 characters, and one
// separator between neighbours brings them to 465. The breaks matter to the server too: the chunk
// and rename batches carry a "--" comment in mid-text, and without the break after it the rest of
// the batch would be commented out.
TEST(ClientFamilies, BatchesAreTheirLinesExactly) {
  // The column list stands four times in the agents batch, and the copies differ by one blank:
  // under "if @inUAId=0" the comma follows inSyncWithCT directly, under the outer else a space
  // comes before it. Merging the two strings would make the exact comparison fail.
  const std::string agents =
      "\tselect id, clientId, isLocalDrive, cachePath, username, passwd, isEnabled, autoSyncWithCT, inSyncWithCT,"
      "isDeleted,packageStatus,SWSharePath ";
  const std::string agentsSpaced =
      "\tselect id, clientId, isLocalDrive, cachePath, username, passwd, isEnabled, autoSyncWithCT, inSyncWithCT ,"
      "isDeleted,packageStatus,SWSharePath ";
  // In the agents batch the second argument decides how the first is read: (0, 0) selects the
  // undeleted agents of clients other than 2, (0, n) narrows that to client n, (12, 0) selects the
  // agent with id 12, and (12, -2) the agents of client 12. The last two forms do not filter on
  // isDeleted. In the chunk batch a 0 for the file id or the file type switches that condition
  // off.
  const BatchCase cases[] = {
      {"chunks of a job",
       MMGetChunkInfoByJob::family().inputText,
       {"SET NOCOUNT ON ",
        "DECLARE @mediaId integer = %d ",
        "DECLARE @jobId bigint = %lld ",
        "DECLARE @archFileId integer = %d ",
        "DECLARE @archFileType integer = %d ",
        "\tSELECT distinct AC.id, AC.fileMarkerNo, AC.hwEncKey" + std::string(17, '\t') + "--3 cols ",
        "\tFROM archFile AF ",
        "\tJOIN archChunkMapping ACM WITH(READUNCOMMITTED) ON ACM.archFileId = AF.id AND ACM.domionid = AF.domionid ",
        "\tJOIN archChunk AC WITH(READUNCOMMITTED) ON ACM.archChunkid = AC.id and ACM.ChunkDomionid = AC.domionid ",
        "\tJOIN MMVolume V WITH(READUNCOMMITTED) ON V.VolumeId = AC.VolumeId ",
        "\tJOIN MMMedia M WITH(READUNCOMMITTED) ON V.MediaId = M.MediaId ",
        "\tWHERE M.MediaId = @mediaId AND AF.jobId = @jobId ",
        "\tAND (AF.fileType = @archFileType OR 0 = @archFileType) ",
        "\tAND (AF.id = @archFileId or 0 = @archFileId) ",
        "\tSET NOCOUNT OFF"},
       760},
      {"host rename",
       NasMANameChange::family().inputText,
       {"SET NOCOUNT ON ",
        "\tSET NOCOUNT ON ",
        "\tdeclare @clId int declare @newClHostName nvarchar(1024) declare @oldClHostName nvarchar(1024) ",
        "\tset @clId=%d set @newClHostName='%s' set @oldClHostName='%s' ",
        "\tupdate APP_ClientProp set attrVal = @newClHostName where attrName = 'proxy host name' and attrVal = "
        "@oldClHostName ",
        "\tselect @@rowcount ",
        "\tset nocount off" + std::string(7, '\t') +
            "-- Need something to satisfy the fact that this is a cursor and is supposed to return some data ",
        "\tSET NOCOUNT OFF"},
       465},
      {"update cache agents",
       GetPatchUpdateAgentInfo::family().inputText,
       {"SET NOCOUNT ON ",
        "\tSET NOCOUNT ON ",
        "\tdeclare @inUAId int ",
        "\tset @inUAId=%d ",
        "\tdeclare @isClientId int ",
        "\tset @isClientId=%d ",
        "if @inUAId=0 ",
        "\tif @isClientId=0 ",
        agents,
        "\tfrom PatchUpdateAgentInfo P where ( P.isDeleted <>1 AND P.clientId<>2 ) ",
        "\telse ",
        agents,
        "\tfrom PatchUpdateAgentInfo P where (P.isDeleted <>1 AND P.clientId<>2 AND P.clientId=@isClientId) ",
        "else ",
        "\tif @isClientId=0 ",
        agentsSpaced,
        "\tfrom PatchUpdateAgentInfo P where P.id =@inUAId ",
        "\telse ",
        agentsSpaced,
        "\tfrom PatchUpdateAgentInfo P where P.clientId = @inUAId ",
        "\tSET NOCOUNT OFF ",
        "\tSET NOCOUNT OFF"},
       1075},
  };
  mm::test::expectBatchesAreTheirLines(cases);
}

// BATCH with its conversions (%d, %lld, %s) replaced in order by VALUES.
std::string filled(const char* batch, std::initializer_list<const char*> values) {
  // VALUES must not outnumber the conversions: a failed search sets the position to npos, and the
  // compare that follows then throws. Quotes are not doubled here, so callers pass a text as it
  // should stand in the finished batch, such as "o''ld".
  std::string text = batch;
  size_t at = 0;
  for (const char* value : values) {
    at = text.find('%', at);
    // A "%lld" takes four characters and "%d" or "%s" two; a conversion of another length would be
    // cut in the wrong place.
    const size_t length = text.compare(at, 4, "%lld") == 0 ? 4 : 2;
    text.replace(at, length, value);
    // The search goes on behind the inserted value, so a percent sign inside a value is not taken
    // for the next conversion.
    at += std::strlen(value);
  }
  return text;
}

// Sizes: twice the batch and the inputs' room (12 an int, 22 a long long,
// a text its length); the kept batch doubles the quotes of texts.
TEST(ClientFamilies, QueriesFormatTheirBatchOnBothBases) {
  const char* chunks = MMGetChunkInfoByJob::family().inputText;
  const char* rename = NasMANameChange::family().inputText;
  const char* agents = GetPatchUpdateAgentInfo::family().inputText;
  // The agents' 2198 is (1075 + 12 + 12) * 2, the same for (0, 0) and (12, -2) because an int's
  // room does not depend on its digits. In the rename with quotes the texts count 34 and 4 as
  // given, although the kept batch holds them one character longer each. The job id 5,000,000,000
  // does not fit 32 bits, so a narrowed argument would show in the text.
  mm::test::expectQueriesFormatOnBothBases({
      {"job 5,000,000,000 on medium 7, file type 3",
       [] { return given<MMGetChunkInfoByJob>(7, 5000000000LL, 0, 3); }, (760 + 3 * 12 + 22) * 2,
       filled(chunks, {"7", "5000000000", "0", "3"})},
      {"rename old-host to new-host", [] { return given<NasMANameChange>(4, "new-host", "old-host"); },
       (465 + 12 + 8 + 8) * 2, filled(rename, {"4", "new-host", "old-host"})},
      {"rename with quotes",
       [] { return given<NasMANameChange>(4, "x'; DELETE FROM APP_ClientProp; --", "o'ld"); },
       (465 + 12 + 34 + 4) * 2, filled(rename, {"4", "x''; DELETE FROM APP_ClientProp; --", "o''ld"})},
      {"agents (0, 0)", [] { return given<GetPatchUpdateAgentInfo>(0, 0); }, 2198, filled(agents, {"0", "0"})},
      {"agents (12, -2)", [] { return given<GetPatchUpdateAgentInfo>(12, -2); }, 2198,
       filled(agents, {"12", "-2"})},
  });
}

// The old-base argument text keeps a text between quotes with its own quotes
// doubled; its size counts the text as given.
TEST(ClientFamilies, ProceduresWithTextsFormatOrBindThem) {
  // The sizes follow one sum: 15 an int, 5 plus its length for a text, 6 plus its length for a
  // text with the N prefix, less 1 for the whole list. The NFS row gives 4 * 15 + 5 + 11 - 1 = 75,
  // the pool1 row 5 * 15 + 6 + 5 - 1 = 85. An empty text still takes its quotes, and "pool%s" must
  // come through unchanged, which it would not if the finished text were used as a format again.
  const TextProcCase cases[] = {
      {"archiver jobs",
       [] { return given<MMIsEntityHasArchiverJob>("<r c='1'/>", 0); },
       10 + 19, "'<r c=''1''/>',0", {std::string("<r c='1'/>"), 0}},
      {"name conversion",
       [] { return given<EntityNameToIdConverter>("<doc/>"); },
       6 + 4, "'<doc/>'", {std::string("<doc/>")}},
      {"data interface pairs",
       [] { return given<APPStoreDataInterfacePairs>("<App_CreateOrUpdateDataInterfacePairsReq/>", 0); },
       42 + 19, "'<App_CreateOrUpdateDataInterfacePairsReq/>',0",
       {std::string("<App_CreateOrUpdateDataInterfacePairsReq/>"), 0}},
      {"NFS cache settings",
       [] { return given<MMSetNFSCacheInfo>(5, 1, "/nfs/ca'che", 80, 0); },
       75, "5,1,'/nfs/ca''che',80,0", {5, 1, std::string("/nfs/ca'che"), 80, 0}},
      {"storage pools by name",
       [] { return given<MMGetStoragePools>(7, "pool1", 1, 2, 3, 0); },
       85, "7,N'pool1',1,2,3,0", {7, std::string("pool1"), 1, 2, 3, 0}},
      {"storage pools by a name with quotes",
       [] { return given<MMGetStoragePools>(7, "' OR 1=1 --", 0, 0, 0, 4); },
       91, "7,N''' OR 1=1 --',0,0,0,4", {7, std::string("' OR 1=1 --"), 0, 0, 0, 4}},
      {"nodes of a scale-out pool",
       [] { return given<MMGetStoragePoolDetails>(1033, ""); },
       20, "1033,N''", {1033, std::string()}},
      {"controller nodes of a scale-out pool",
       [] { return given<MMGetControllerNodesForScaleOut>("pool%s"); },
       11, "N'pool%s'", {std::string("pool%s")}},
      {"copy details",
       [] { return given<MMGetStoragePolicyCopyDetails>("<App_GetStoragePolicyCopyReq f2='5'/>"); },
       4 + 37, "'<App_GetStoragePolicyCopyReq f2=''5''/>'",
       {std::string("<App_GetStoragePolicyCopyReq f2='5'/>")}},
      {"hardware of a scale-out node",
       [] { return given<MMScaleOutUpdateHwInformationForNode>(2, 15, ""); },
       34, "2,15,''", {2, 15, std::string()}},
      {"question document of a remote domain",
       [] { return given<YDMReadQuestionFileXML>("9f1c-guid", "<q n='1'/>"); },
       9 + 9 + 10, "'9f1c-guid','<q n=''1''/>'", {std::string("9f1c-guid"), std::string("<q n='1'/>")}},
  };
  // The same rows serve both checks: the old base is held to the size and the argument text, the
  // new one to the typed values, where a text keeps its quotes single because it is bound and not
  // pasted into SQL.
  mm::test::expectProceduresFormatOnOldBase(cases);
  mm::test::expectProceduresBindOnNewBase(cases);
}

// The class takes the upper-case G, and so do its descriptor and its
// constructor's error line; only the object name keeps the lower-case one.
class ClientFamiliesDb : public mm::test::DbTest {};

TEST_F(ClientFamiliesDb, PatchUpdateAgentInfoIsNamedLowerOnlyInTheDatabase) {
  BaseScope base(1);
  {
    GetPatchUpdateAgentInfo agents(nullptr);
    EXPECT_STREQ(agents.getTableName(), "getPatchUpdateAgentInfo");
    EXPECT_STREQ(agents.m_description, "Cursor GetPatchUpdateAgentInfo");
    EXPECT_EQ(GetPatchUpdateAgentInfo_t2::m_name, "GetPatchUpdateAgentInfo");
  }
  // The hook makes joining a transaction fail. The constructor has to catch the exception and log
  // it, since one that escaped would end the test before the log is looked at.
  mm::db::fault::setJoinHook([](DBtable*) { throw std::runtime_error("join refused"); });
  // The transaction is not started; handing it to the constructor is enough to reach the join.
  DBtran tran;
  // The capture has to be open before the object below is built, because the line is written
  // during construction.
  mm::log::Capture log;
  { GetPatchUpdateAgentInfo agents(&tran); }
  // The hook outlives this test unless it is taken out, and would then refuse the joins of later
  // ones.
  mm::db::fault::setJoinHook(nullptr);
  EXPECT_TRUE(log.contains("GetPatchUpdateAgentInfo Constructor [0x"));
  // The logged path keeps the header's lower-case file name, while the class name in the same log
  // has the capital.
  EXPECT_TRUE(log.contains("include/Db/Cursor/getPatchUpdateAgentInfo.h"));
}

// No result column: no indicators handed over, an empty column list and
// struct schema, and a descriptor without values.
TEST(ClientFamilies, RansomwareSwitchHasNoResultColumn) {
  BaseScope base(1);
  MMEnableRansomwareOnMA enable(nullptr);
  EXPECT_STREQ(enable.m_description, "Procedure MMEnableRansomwareOnMA");
  EXPECT_STREQ(enable.m_revision, "00d:0000000000000000");
  EXPECT_STREQ(enable.m_columnList, "");
  EXPECT_EQ(enable.connObject()->indicators(), nullptr);
  // A fatal check, because the next two lines dereference the descriptor.
  ASSERT_NE(enable.m_rowDescriptor, nullptr);
  EXPECT_EQ(enable.m_rowDescriptor->getStructDef(), "");
  EXPECT_TRUE(enable.m_rowDescriptor->getData().empty());
}

}  // namespace
