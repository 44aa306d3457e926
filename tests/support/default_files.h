// TOVIK.DAT as the sheet writes it when nothing was read and nothing was changed.
#pragma once

namespace testing_support {

// Compared with the written file byte for byte, so key order, CRLF line ends and the blank line
// between sections all count. Keys without a value are still written, as in "IP_Address=", and the
// last section ends with a single CRLF and no blank line. The compiler joins the pieces into one
// string, so where the source lines break has no meaning; a new key needs its own "\r\n" in the
// right section.
inline constexpr char kDefaultTovikDat[] =
    "[Logging]\r\nLogToConsole=No\r\nLogToFile=No\r\nLogLevel=Information\r\nLogStartMode=New\r\n"
    "LogTime=No\r\n\r\n[Safety]\r\nKeepSafeCopy=No\r\nRemoveSafeFiles=No\r\nSafeFileTTL=0\r\n\r\n"
    "[PostMaster]\r\nRemotePostMasterName=\r\nPostMasterLocation=Local\r\n\r\n[Ports]\r\n"
    "IP_Binding=Auto\r\nIP_Address=\r\nPOP_In=110\r\nPOP_Out=110\r\nSMTP_In=25\r\nSMTP_Out=25\r\n\r\n"
    "[Connections]\r\nMaxPOPWorkers=5\r\nMaxSMTPWorkers=10\r\nMaxPOPClients=50\r\n"
    "MaxSMTPClients=50\r\nAllowPOPClients=Yes\r\nAllowSMTPClients=Yes\r\nEnablePOPCollection=No\r\n"
    "EnableSMTPConnection=No\r\nEnableSMTPExternal=No\r\n\r\n[TimeOuts]\r\nPOPInTimeOut=10\r\n"
    "SMTPOutTimeOut=10\r\nClientTimeOut=10\r\n\r\n[Advanced]\r\nCopyBufferSize=0\r\nLogMethod=0\r\n"
    "TCPPacketSize=4096\r\n\r\n[General]\r\nPrimaryDomain=\r\nHouseKeeping=-1\r\n\r\n[Management]\r\n"
    "RemoteManage=No\r\nRemoteUpdate=No\r\n\r\n[Notification]\r\nHostDomainNotification=Yes\r\n"
    "RemoteDomainNotification=No\r\nHostDomainMessage=You have a new mail message\r\n"
    "RemoteDomainMessage=You have a new internet mail message\r\nNotifyConnections=4\r\n\r\n"
    "[User Accounts]\r\nCreateWelcome=Yes\r\n\r\n[Printing]\r\nWrapLines=No\r\nHoldJobs=No\r\n"
    "PrintBanner=No\r\nLineWrapAt=72\r\nLineWrapEnd=80\r\n";

}  // namespace testing_support
