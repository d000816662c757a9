// The string table's contents. Sorted by id so that one binary search finds a text.
#include "present/string_table.h"

#include <algorithm>
#include <iterator>

namespace {

// One row of the table. Each text views a string literal with static storage, so the views
// LoadText returns stay valid for the program's whole life.
struct StringEntry {
    int id;
    std::string_view text;
};

// Entries are grouped by id range. 11000 plus an application code gives a product name, and 15000
// plus a grid row gives that row's caption. The 16000s hold the coded values, one hundred per code
// (yes/no, licence type, purchase form, sales channel, category, key type, limit code). The 17500s
// belong to the folder overview and the 17700s to the compare window. Some texts carry "%s" or
// "%d", others "%1" to "%5"; callers substitute them. A single blank is a non-empty text, so
// LoadText returns it instead of the empty text given for an absent id.
constexpr StringEntry kStrings[] = {
    {101, "关于TavrixClavora(&A)..."},
    {102, "Tavrix密钥文件|*.key;*.pdb|所有文件(*.*)|*.*||"},
    {104, "密钥"},
    {107, "文件“%s”不是Tavrix的密钥文件，或者密钥文件已经损坏。"},
    {141, "无法使用密钥的临时副本“%s”：%s"},
    {142, "软盘文件夹：%s\n要写入的文件：%s"},
    {160, "显示可读部分"},
    {161, "此密钥文件已损坏，以下内容未经校验。"},
    {10999, "新模块(更新您的程序)"},

    // Product names by application code (11000 + code). The gaps are codes that never had a
    // product; the single blanks are codes reserved for products that were never named.
    {11016, "Tavrix 扫描器 DOS 版"},
    {11017, "Tavrix 监控程序 DOS 版"},
    {11018, "Tavrix 扫描器 Windows 3.x 版"},
    {11019, "Tavrix 扫描器 Windows 95/98 版"},
    {11020, "Tavrix 监控程序 Windows 95/98 版"},
    {11021, "Tavrix 扫描器 Windows NT 工作站版"},
    {11022, "Tavrix 监控程序 Windows NT 工作站版"},
    {11023, "Tavrix 扫描器 OS/2 版"},
    {11024, "Tavrix 监控程序 OS/2 版"},
    {11032, "Tavrix 控制中心"},
    {11033, "Tavrix 更新程序"},
    {11034, "Tavrix 文件服务器 NetWare 版"},
    {11035, "Tavrix 文件服务器 Windows NT 版"},
    {11036, "Tavrix 文件服务器 Linux 版"},
    {11037, "Tavrix 文件服务器 FreeBSD 版"},
    {11038, "Tavrix 文件服务器 Solaris 版"},
    {11039, "Tavrix 扫描器 Linux 版"},
    {11040, "Tavrix 监控程序 Linux 版"},
    {11041, "Tavrix 扫描器 FreeBSD 版"},
    {11042, "Tavrix 监控程序 FreeBSD 版"},
    {11043, "Tavrix 网关 Linux 版"},
    {11044, "Tavrix 网关 FreeBSD 版"},
    {11045, "Tavrix 网关 Windows NT 版"},
    {11046, "Tavrix 邮件服务器 Windows NT 版"},
    {11047, "Tavrix 邮件服务器 Linux 版"},
    {11048, "Tavrix 邮件服务器 FreeBSD 版"},
    {11049, "Tavrix 邮件服务器 Solaris 版"},
    {11050, "Tavrix 邮件网关 Linux 版"},
    {11051, "Tavrix 邮件网关 FreeBSD 版"},
    {11052, "Tavrix 扫描器 Windows 2000 版"},
    {11053, "Tavrix 监控程序 Windows 2000 版"},
    {11054, "Tavrix 文件服务器 Windows 2000 版"},
    {11055, "Tavrix 邮件服务器 Windows 2000 版"},
    {11056, "Tavrix 网关 Windows 2000 版"},
    {11057, "Tavrix 扫描器 Windows XP 版"},
    {11058, "Tavrix 监控程序 Windows XP 版"},
    {11059, "Tavrix 控制中心网络代理"},
    {11060, "Tavrix 更新服务器"},
    {11061, "Tavrix 扫描器 Novell 工作站版"},
    {11062, "Tavrix 邮件扫描器 Windows 版"},
    {11063, "Tavrix 邮件扫描器 Linux 版"},
    {11064, "Tavrix 扫描器 Palm 版"},
    {11067, "Tavrix 扫描器 Pocket PC 版"},
    {11069, "Tavrix 文件服务器 Windows Server 2003 版"},
    {11070, "Tavrix 邮件服务器 Windows Server 2003 版"},
    {11071, "Tavrix 网关 Windows Server 2003 版"},
    {11072, "Tavrix 扫描器 OpenBSD 版"},
    {11073, "Tavrix 文件服务器 OpenBSD 版"},
    {11074, "Tavrix 邮件网关 OpenBSD 版"},
    {11075, "Tavrix 个人防护套装"},
    {11076, "Tavrix 企业防护套装"},
    {11077, "Tavrix 小型企业防护套装"},
    {11078, "Tavrix 邮件网关 Windows 版"},
    {11079, " "},
    {11080, "Tavrix 扫描器 Mac OS 版"},
    {11081, "Tavrix 监控程序 Mac OS 版"},
    {11082, "Tavrix 文件服务器 Mac OS 版"},
    {11083, "Tavrix 网关 Solaris 版"},
    {11084, "Tavrix 控制中心 Linux 版"},
    {11085, " "},
    {11086, " "},
    {11087, " "},
    {11088, " "},
    {11089, " "},

    // Key grid row captions; a leading "~" makes a heading row.
    {15000, "~普通"},
    {15001, "类型"},
    {15002, "描述"},
    {15003, "版本"},
    {15004, "序列号"},
    {15005, "创建日期"},
    {15006, "请求 GUID"},
    {15007, "父系 GUID"},
    {15008, "父系号码"},
    {15009, "分类"},
    {15010, "~许可"},
    {15011, "许可类型"},
    {15012, "试用密钥"},
    {15013, "个人密钥"},
    {15014, "可使用天数"},
    {15015, "到期时间"},
    {15016, "许可数量"},
    {15017, "支持该 KEY"},
    {15018, "~产品"},
    {15019, "应用程序 ID"},
    {15020, "应用程序名称"},
    {15021, "产品 ID"},
    {15022, "产品版本"},
    {15023, "购买形式"},
    {15024, "出售渠道"},
    {15025, "~合作人"},
    {15026, "合作人 ID"},
    {15027, "合作人名称"},
    {15028, "转售者"},
    {15029, "~客户"},
    {15030, "公司"},
    {15031, "名称"},
    {15032, "国家"},
    {15033, "城市"},
    {15034, "地址"},
    {15035, "电话"},
    {15036, "传真"},
    {15037, "电子邮件"},
    {15038, "站点"},
    {15039, "~许可协议(打印一张登记卡)"},
    {15040, "许可所有者"},
    {15041, "出售日期"},

    // Yes / no.
    {16000, "否"},
    {16001, "是"},
    // Licence type.
    {16101, "商业"},
    {16102, "测试"},
    {16103, "试用"},
    {16104, "非卖品"},
    {16105, "OEM"},
    // Purchase form.
    {16201, "最终用户"},
    {16202, "SMB"},
    {16203, "企业"},
    {16204, "ISP/ASP"},
    // Sales channel.
    {16301, "零售"},
    {16302, "分法"},
    {16303, "技术"},
    {16304, "测试"},
    {16305, "OEM"},
    {16306, "在线"},
    {16307, "试用"},
    {16308, "非卖品"},
    {16309, "卡"},
    // Category.
    {16401, "新的"},
    {16402, "延长"},
    {16403, "扩展"},
    {16404, "替换"},
    // Key type, chosen from the container and the tree's content.
    {16500, "旧的"},
    {16501, "标准"},
    {16502, "Palm"},
    {16503, "TXPalm"},
    {16504, "PDA"},
    // Limit code.
    {16600, "未知"},
    {16601, "节点"},
    {16602, "信箱"},
    {16603, "通信日"},
    {16604, "连接"},
    {16605, "数据流"},
    {16606, "通信"},
    // The folder overview window.
    {17500, "文件夹概览…"},
    {17501, "文件夹概览 - "},
    {17502, "文件"},
    {17503, "状态"},
    {17504, "格式"},
    {17505, "剩余天数"},
    {17506, "产品"},
    {17510, "有效"},
    {17511, "即将到期"},
    {17512, "已过期"},
    {17513, "无期限"},
    {17514, "无法读取"},
    {17520, "包含子文件夹"},
    {17521, "筛选:"},
    {17522, "导出…"},
    {17523, "刷新"},
    {17524, "停止"},
    {17525, "筛选"},
    {17526, "文件夹中的密钥"},
    {17527, "读取进度"},
    {17528, "概览状态"},
    {17530, "正在读取: 已读取 %1 个文件，共找到 %2 个"},
    {17531, "显示 %1 行；%2 个文件，%3 个无法读取，%4 个已过期，%5 个即将到期"},
    {17532, "已停止。"},
    {17533, "无法打开文件夹“%1”: %2"},
    {17534, "CSV 文件(*.csv)|*.csv|所有文件(*.*)|*.*||"},
    {17535, "csv"},
    {17536, "无法写入文件“%1”: %2"},
    {17537, "无法使用概览数据库: %1"},

    // The compare window.
    {17700, "比较密钥"},
    {17701, "与其他密钥比较…"},
    {17702, "字段"},
    {17703, "只显示不同之处"},
    {17704, "%d 处不同"},
    {17705, "相同"},
    {17706, "文件内容相同"},
    {17707, "不同"},
    {17708, "产品"},
    {17709, "限制"},
    {17710, "信息"},
    {17711, "授权信息"},
    {17712, "支持信息"},
    {17713, "(无)"},
    {17714, "关闭"},
    {17715, "密钥比较"},
};

// Requiring strictly increasing ids also rejects a duplicate id; with duplicates, lower_bound
// would always find only the first of them.
constexpr bool SortedById()
{
    // Starting at 1 compares each entry with the one before it.
    for (std::size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    return true;
}
// The check runs at compile time, so an entry inserted out of order stops the build. Otherwise the
// binary search would silently miss some ids.
static_assert(SortedById(), "the string table must stay sorted by id");

}  // namespace

// For example, LoadText(15042) lands on the entry 16000. The ids differ, so the result is the
// empty text, and that empty text ends SetUpKeyGrid's row loop after 15041.
std::string_view LoadText(int id)
{
    const auto* end = std::end(kStrings);
    // The comparator takes the entry first and the wanted id second, as lower_bound passes them.
    // The result is the first entry whose id is not less than the wanted one.
    const auto* it = std::lower_bound(std::begin(kStrings), end, id,
        [](const StringEntry& e, int wanted) { return e.id < wanted; });
    // The end is checked before dereferencing, so an id above the last entry also yields the empty
    // text.
    return it != end && it->id == id ? it->text : std::string_view{};
}
