<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Ask</name>
    <message>
        <source>Ask</source>
        <translation>方案名称</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>输入方案名</source>
        <translation>输入方案名</translation>
    </message>
</context>
<context>
    <name>BlueStacks_926</name>
    <message>
        <source>waited %1 seconds</source>
        <translation>已等待%1秒</translation>
    </message>
    <message>
        <source>start_emulator_failed_then_try_again</source>
        <translation>启动模拟器失败，正在重试</translation>
    </message>
    <message>
        <source>error game client type %1</source>
        <translation>游戏客户端类型%1错误</translation>
    </message>
    <message>
        <source>refused game client activity %1</source>
        <translation>游戏客户端活动%1被拒绝，无法启动游戏</translation>
    </message>
    <message>
        <source>please modify windows theme to basic</source>
        <translation>请把Windows主题改为基本主题</translation>
    </message>
    <message>
        <source>now_resolution_is_%1*%2__please_modify_to_%3*%4_and_restart_me</source>
        <translation>当前分辨率为%1*%2，请改为%3*%4后重启辅助</translation>
    </message>
    <message>
        <source>modify_engine_settings</source>
        <translation>正在修改模拟器设置，模拟器将关闭</translation>
    </message>
    <message>
        <source>key mapping files could not be written to %1</source>
        <translation>无法将按键映射文件写入%1</translation>
    </message>
    <message>
        <source>windows xp is not support bs9,please try tiantian</source>
        <translation>Windows XP不支持BlueStacks 9，请改用天天模拟器</translation>
    </message>
</context>
<context>
    <name>ChangeAcctAdapter</name>
    <message>
        <source>change ewan next acct %1</source>
        <translation>切换到下一个益玩账号%1</translation>
    </message>
    <message>
        <source>change sina next acct %1</source>
        <translation>切换到下一个新浪账号%1</translation>
    </message>
</context>
<context>
    <name>Downloader</name>
    <message>
        <source>自动更新</source>
        <translation>自动更新</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>DynamicScene</name>
    <message>
        <source>ewan_login</source>
        <translation>益玩登录界面</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>restart_game</source>
        <translation>重启游戏</translation>
    </message>
    <message>
        <source>refused game client package %1</source>
        <translation>游戏客户端包%1被拒绝，无法启动游戏</translation>
    </message>
    <message>
        <source>last hook emulator failed to much,restart emulator later</source>
        <translation>连接模拟器失败次数过多，稍后重启模拟器</translation>
    </message>
    <message>
        <source>refused game client activity %1</source>
        <translation>游戏客户端活动%1被拒绝，无法启动游戏</translation>
    </message>
</context>
<context>
    <name>EngineList</name>
    <message>
        <source>模拟器</source>
        <translation>模拟器</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>auto_detect</source>
        <translation>自动检测</translation>
    </message>
</context>
<context>
    <name>ErrorForm</name>
    <message>
        <source>程序崩溃</source>
        <translation>程序崩溃</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>确认</translation>
    </message>
</context>
<context>
    <name>GameBox</name>
    <message>
        <source>game_box_start</source>
        <translation>盒子开始运行</translation>
    </message>
    <message>
        <source>bind_failed</source>
        <translation>绑定模拟器窗口失败</translation>
    </message>
    <message>
        <source>emulator_has_dead_then_restart_it</source>
        <translation>模拟器已失去响应，正在重启模拟器</translation>
    </message>
    <message>
        <source>%1 time out</source>
        <translation>%1超时</translation>
    </message>
    <message>
        <source>the city shows before acct %1 logged in,restart the game</source>
        <translation>账号 %1 尚未登录就显示了城市，重启游戏</translation>
    </message>
    <message>
        <source>unknown_scene_will_restart_game %1</source>
        <translation>无法识别当前画面，%1次后重启游戏</translation>
    </message>
    <message>
        <source>restart_game_failed_too_many_then_restart_engine</source>
        <translation>重启游戏失败次数过多，正在重启模拟器</translation>
    </message>
    <message>
        <source>restart_engine</source>
        <translation>重启模拟器</translation>
    </message>
    <message>
        <source>[%1][%2]</source>
        <translation>盒子正在停止运行（序号%1，原因%2）</translation>
    </message>
</context>
<context>
    <name>GameBoxContent</name>
    <message>
        <source>game_stopped</source>
        <translation>已停止运行</translation>
    </message>
    <message>
        <source>auto install</source>
        <translation>自动安装</translation>
    </message>
    <message>
        <source>waited %1 seconds</source>
        <translation>已等待%1秒</translation>
    </message>
    <message>
        <source>current acct %1 status is invalid,need login again,but the game type is not sina,can not auto change acct</source>
        <translation>当前账号%1已失效，需要重新登录，但游戏版本不是新浪，无法自动切换账号</translation>
    </message>
    <message>
        <source>current acct %1 status is invalid,need login again,but the username or password is empty</source>
        <translation>当前账号%1已失效，需要重新登录，但账号或密码为空</translation>
    </message>
    <message>
        <source>acct invalid ,login again</source>
        <translation>账号已失效，重新登录</translation>
    </message>
    <message>
        <source>wait %1 minutes then login</source>
        <translation>等待%1分钟后登录</translation>
    </message>
    <message>
        <source>acct %1 has no name or password</source>
        <translation>账号%1没有账号名或密码</translation>
    </message>
    <message>
        <source>acct %1 mirror error,set the acct invalid!</source>
        <translation>账号%1的镜像出错，该账号已设为无效！</translation>
    </message>
    <message>
        <source>can not write the registry key %1</source>
        <translation>无法写入注册表项%1</translation>
    </message>
    <message>
        <source>change next mirror %1</source>
        <translation>切换到下一个镜像%1</translation>
    </message>
    <message>
        <source>has no enough gold to open cover</source>
        <translation>金币不足，无法开罩</translation>
    </message>
    <message>
        <source>is being attack,try open cover</source>
        <translation>正在被攻击，尝试开罩</translation>
    </message>
    <message>
        <source>not allow to collect any resource</source>
        <translation>未选择任何采集资源</translation>
    </message>
    <message>
        <source>has no soldier to release</source>
        <translation>没有可出征的士兵</translation>
    </message>
    <message>
        <source>has no ranks to world collect</source>
        <translation>没有空闲部队去野外采集</translation>
    </message>
    <message>
        <source>continue to collect</source>
        <translation>继续采集</translation>
    </message>
    <message>
        <source>has no ranks </source>
        <translation>没有空闲部队</translation>
    </message>
    <message>
        <source>full soldier collect</source>
        <translation>满兵采集</translation>
    </message>
</context>
<context>
    <name>GameSceneDesktop</name>
    <message>
        <source>scene desktop</source>
        <translation>模拟器桌面</translation>
    </message>
</context>
<context>
    <name>GameSceneException</name>
    <message>
        <source>operate too much change next acct</source>
        <translation>操作过于频繁，切换下一个账号</translation>
    </message>
</context>
<context>
    <name>GameSceneMain</name>
    <message>
        <source>scene main ui</source>
        <translation>游戏主界面</translation>
    </message>
    <message>
        <source>acct valid ,login game acct again</source>
        <translation>账号不符，重新登录游戏账号</translation>
    </message>
    <message>
        <source>time out then restart game</source>
        <translation>超时，重启游戏</translation>
    </message>
    <message>
        <source>last cycle error %1,next cycle</source>
        <translation>连续%1轮出错，进入下一轮</translation>
    </message>
    <message>
        <source>capture acct failed </source>
        <translation>截取账号名失败</translation>
    </message>
    <message>
        <source>harvest time out ,close harvest mode</source>
        <translation>收割时间已到，关闭收割模式</translation>
    </message>
</context>
<context>
    <name>HarvestMode</name>
    <message>
        <source>acct %1 harvest mode</source>
        <translation>账号%1收割模式</translation>
    </message>
</context>
<context>
    <name>LoadingDialog</name>
    <message>
        <source>LoadingDialog</source>
        <translation>加载中</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>加载中</translation>
    </message>
</context>
<context>
    <name>Logger</name>
    <message>
        <source>(%1 earlier lines could not be written and were dropped)</source>
        <translation>（之前有 %1 行日志无法写入，已丢弃）</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>init_failed_please_update_soft</source>
        <translation>软件初始化失败，请手动更新</translation>
    </message>
    <message>
        <source>please_close_%1_first_then_restart_me</source>
        <translation>请先关闭“%1”然后重启辅助，否则辅助不能打开</translation>
    </message>
    <message>
        <source>software_init_failed_please_try_restart %1</source>
        <translation>辅助初始化失败请尝试重新启动 %1</translation>
    </message>
    <message>
        <source>auto_update</source>
        <translation>自动更新</translation>
    </message>
    <message>
        <source>init failed,please uninstall 360 and restart your computer!</source>
        <translation>初始化失败，请卸载360等所有卫士和杀软，然后重启电脑！</translation>
    </message>
    <message>
        <source>adb said:
%1</source>
        <translation>adb 的输出：
%1</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>启动</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>capture</source>
        <translation>截图</translation>
    </message>
    <message>
        <source>are you sure use this setting?</source>
        <translation>是否确定应用这个设置？</translation>
    </message>
    <message>
        <source>info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>mirror %1 has existed</source>
        <translation>镜像%1已经存在</translation>
    </message>
    <message>
        <source>mirror %1 is not exist</source>
        <translation>镜像%1不存在</translation>
    </message>
    <message>
        <source>bluestacks 9 has not installed</source>
        <translation>BlueStacks 9 尚未安装</translation>
    </message>
    <message>
        <source>has not installed bluestacks</source>
        <translation>尚未安装BlueStacks</translation>
    </message>
    <message>
        <source>fix success</source>
        <translation>修复成功</translation>
    </message>
    <message>
        <source>Corvid</source>
        <translation>Corvid</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>菜单</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>运行日志</source>
        <translation>运行日志</translation>
    </message>
    <message>
        <source>运行统计</source>
        <translation>运行统计</translation>
    </message>
    <message>
        <source>资源总计</source>
        <translation>资源总计</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>初始化选中账号</source>
        <translation>初始化选中账号</translation>
    </message>
    <message>
        <source>初始化所有账号</source>
        <translation>初始化所有账号</translation>
    </message>
    <message>
        <source>启动时间</source>
        <translation>启动时间</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>运行时长</source>
        <translation>运行时长</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>账号</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>木头</source>
        <translation>木头</translation>
    </message>
    <message>
        <source>粮食</source>
        <translation>粮食</translation>
    </message>
    <message>
        <source>铁矿</source>
        <translation>铁矿</translation>
    </message>
    <message>
        <source>秘银</source>
        <translation>秘银</translation>
    </message>
    <message>
        <source>总兵力/部队</source>
        <translation>总兵力/部队</translation>
    </message>
    <message>
        <source>运行状态</source>
        <translation>运行状态</translation>
    </message>
    <message>
        <source>下线时间</source>
        <translation>下线时间</translation>
    </message>
    <message>
        <source>账号设置</source>
        <translation>账号设置</translation>
    </message>
    <message>
        <source>账号1</source>
        <translation>账号1</translation>
    </message>
    <message>
        <source>自动采集</source>
        <translation>自动采集</translation>
    </message>
    <message>
        <source>银矿</source>
        <translation>银矿</translation>
    </message>
    <message>
        <source>采联盟矿</source>
        <translation>采联盟矿</translation>
    </message>
    <message>
        <source>其他设置</source>
        <translation>其他设置</translation>
    </message>
    <message>
        <source>关闭造兵</source>
        <translation>关闭造兵</translation>
    </message>
    <message>
        <source>造采集兵</source>
        <translation>造采集兵</translation>
    </message>
    <message>
        <source>造高级兵</source>
        <translation>造高级兵</translation>
    </message>
    <message>
        <source>采集兵全部造</source>
        <translation>采集兵全部造</translation>
    </message>
    <message>
        <source>采集兵不造骑兵</source>
        <translation>采集兵不造骑兵</translation>
    </message>
    <message>
        <source>不控制兵力</source>
        <translation>不控制兵力</translation>
    </message>
    <message>
        <source>控制兵力</source>
        <translation>控制兵力</translation>
    </message>
    <message>
        <source>关闭研究</source>
        <translation>关闭研究</translation>
    </message>
    <message>
        <source>智能研究</source>
        <translation>智能研究</translation>
    </message>
    <message>
        <source>研究资源</source>
        <translation>研究资源</translation>
    </message>
    <message>
        <source>研究发展</source>
        <translation>研究发展</translation>
    </message>
    <message>
        <source>研究城防</source>
        <translation>研究城防</translation>
    </message>
    <message>
        <source>研究军事</source>
        <translation>研究军事</translation>
    </message>
    <message>
        <source>研究装备</source>
        <translation>研究装备</translation>
    </message>
    <message>
        <source>关闭许愿</source>
        <translation>关闭许愿</translation>
    </message>
    <message>
        <source>许愿木头</source>
        <translation>许愿木头</translation>
    </message>
    <message>
        <source>许愿粮食</source>
        <translation>许愿粮食</translation>
    </message>
    <message>
        <source>许愿铁</source>
        <translation>许愿铁</translation>
    </message>
    <message>
        <source>许愿银</source>
        <translation>许愿银</translation>
    </message>
    <message>
        <source>关闭生产</source>
        <translation>关闭生产</translation>
    </message>
    <message>
        <source>随机生产</source>
        <translation>随机生产</translation>
    </message>
    <message>
        <source>琥珀</source>
        <translation>琥珀</translation>
    </message>
    <message>
        <source>兽角</source>
        <translation>兽角</translation>
    </message>
    <message>
        <source>钴矿石</source>
        <translation>钴矿石</translation>
    </message>
    <message>
        <source>翡翠</source>
        <translation>翡翠</translation>
    </message>
    <message>
        <source>毛皮</source>
        <translation>毛皮</translation>
    </message>
    <message>
        <source>草药</source>
        <translation>草药</translation>
    </message>
    <message>
        <source>青铜</source>
        <translation>青铜</translation>
    </message>
    <message>
        <source>石榴石</source>
        <translation>石榴石</translation>
    </message>
    <message>
        <source>布料</source>
        <translation>布料</translation>
    </message>
    <message>
        <source>骨头</source>
        <translation>骨头</translation>
    </message>
    <message>
        <source>玫瑰石</source>
        <translation>玫瑰石</translation>
    </message>
    <message>
        <source>枫木</source>
        <translation>枫木</translation>
    </message>
    <message>
        <source>产绿材料</source>
        <translation>产绿材料</translation>
    </message>
    <message>
        <source>关闭捐献</source>
        <translation>关闭捐献</translation>
    </message>
    <message>
        <source>捐1级科技</source>
        <translation>捐1级科技</translation>
    </message>
    <message>
        <source>捐2级科技</source>
        <translation>捐2级科技</translation>
    </message>
    <message>
        <source>捐3级科技</source>
        <translation>捐3级科技</translation>
    </message>
    <message>
        <source>允许金币捐献</source>
        <translation>允许金币捐献</translation>
    </message>
    <message>
        <source>游戏版本</source>
        <translation>游戏版本</translation>
    </message>
    <message>
        <source>新浪</source>
        <translation>新浪</translation>
    </message>
    <message>
        <source>自动升级</source>
        <translation>自动升级</translation>
    </message>
    <message>
        <source>关闭升级</source>
        <translation>关闭升级</translation>
    </message>
    <message>
        <source>开启升级</source>
        <translation>开启升级</translation>
    </message>
    <message>
        <source>城堡</source>
        <translation>城堡</translation>
    </message>
    <message>
        <source>行军</source>
        <translation>行军</translation>
    </message>
    <message>
        <source>城墙</source>
        <translation>城墙</translation>
    </message>
    <message>
        <source>校场</source>
        <translation>校场</translation>
    </message>
    <message>
        <source>医院</source>
        <translation>医院</translation>
    </message>
    <message>
        <source>农田</source>
        <translation>农田</translation>
    </message>
    <message>
        <source>学院</source>
        <translation>学院</translation>
    </message>
    <message>
        <source>许愿</source>
        <translation>许愿</translation>
    </message>
    <message>
        <source>市场</source>
        <translation>市场</translation>
    </message>
    <message>
        <source>大使</source>
        <translation>大使</translation>
    </message>
    <message>
        <source>仓库</source>
        <translation>仓库</translation>
    </message>
    <message>
        <source>木材低于                                不升级建筑</source>
        <translation>木材低于&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;不升级建筑</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>粮食低于                                不升级建筑</source>
        <translation>粮食低于&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;不升级建筑</translation>
    </message>
    <message>
        <source>换号设置</source>
        <translation>换号设置</translation>
    </message>
    <message>
        <source>账号切换方式</source>
        <translation>账号切换方式</translation>
    </message>
    <message>
        <source>经典模式-游戏内切换账号</source>
        <translation>经典模式-游戏内切换账号</translation>
    </message>
    <message>
        <source>镜像模式-轮流切换模拟器</source>
        <translation>镜像模式-轮流切换模拟器</translation>
    </message>
    <message>
        <source>总共可用游戏账号数</source>
        <translation>总共可用游戏账号数</translation>
    </message>
    <message>
        <source>账号列表</source>
        <translation>账号列表</translation>
    </message>
    <message>
        <source>账号1|密码1
账号2|密码2
账号3|密码3</source>
        <translation>账号1|密码1
账号2|密码2
账号3|密码3</translation>
    </message>
    <message>
        <source>统一设置版本</source>
        <translation>统一设置版本</translation>
    </message>
    <message>
        <source>镜像设置</source>
        <translation>镜像设置</translation>
    </message>
    <message>
        <source>当前镜像总数</source>
        <translation>当前镜像总数</translation>
    </message>
    <message>
        <source>打开镜像目录</source>
        <translation>打开镜像目录</translation>
    </message>
    <message>
        <source>启动指定镜像</source>
        <translation>启动指定镜像</translation>
    </message>
    <message>
        <source>重置指定镜像</source>
        <translation>重置指定镜像</translation>
    </message>
    <message>
        <source>启动初始镜像</source>
        <translation>启动初始镜像</translation>
    </message>
    <message>
        <source>创建所有镜像</source>
        <translation>创建所有镜像</translation>
    </message>
    <message>
        <source>从列表输入账号</source>
        <translation>从列表输入账号</translation>
    </message>
    <message>
        <source>镜像切换说明</source>
        <translation>镜像切换说明</translation>
    </message>
    <message>
        <source>超简单镜像教程</source>
        <translation>超简单镜像教程</translation>
    </message>
    <message>
        <source>混合客户端教程</source>
        <translation>混合客户端教程</translation>
    </message>
    <message>
        <source>全局设置</source>
        <translation>全局设置</translation>
    </message>
    <message>
        <source>常用功能</source>
        <translation>常用功能</translation>
    </message>
    <message>
        <source>采集相关</source>
        <translation>采集相关</translation>
    </message>
    <message>
        <source>找矿                       次检查黄圈</source>
        <translation>找矿&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;次检查黄圈</translation>
    </message>
    <message>
        <source>卡小黄圈                       秒重启游戏</source>
        <translation>卡小黄圈                       秒重启游戏</translation>
    </message>
    <message>
        <source>采集外圈</source>
        <translation>采集外圈</translation>
    </message>
    <message>
        <source>自动开罩，每日                  点</source>
        <translation>自动开罩，每日                  点</translation>
    </message>
    <message>
        <source>在线等待行军时间                       秒</source>
        <translation>在线等待行军时间&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;秒</translation>
    </message>
    <message>
        <source>模拟人工上号</source>
        <translation>模拟人工上号</translation>
    </message>
    <message>
        <source>末队满兵</source>
        <translation>末队满兵</translation>
    </message>
    <message>
        <source>杀人活动期间只采联盟田</source>
        <translation>杀人活动期间只采联盟田</translation>
    </message>
    <message>
        <source>自动运输资源</source>
        <translation>自动运输资源</translation>
    </message>
    <message>
        <source>不运输资源</source>
        <translation>不运输资源</translation>
    </message>
    <message>
        <source>运送全部</source>
        <translation>运送全部</translation>
    </message>
    <message>
        <source>运送非粮食</source>
        <translation>运送非粮食</translation>
    </message>
    <message>
        <source>开罩保护运输资源</source>
        <translation>开罩保护运输资源</translation>
    </message>
    <message>
        <source>运送资源到                   ,  </source>
        <translation>运送资源到&#x3000;&#x3000;&#x3000;&#x3000;   ,  </translation>
    </message>
    <message>
        <source>运送资源条件</source>
        <translation>运送资源条件</translation>
    </message>
    <message>
        <source>采集前先运输资源，每天                   次</source>
        <translation>采集前先运输资源，每天                   次</translation>
    </message>
    <message>
        <source>木头                    K</source>
        <translation>木头                    K</translation>
    </message>
    <message>
        <source>粮食                    K</source>
        <translation>粮食                    K</translation>
    </message>
    <message>
        <source>铁矿                    K</source>
        <translation>铁矿                    K</translation>
    </message>
    <message>
        <source>秘银                    K</source>
        <translation>秘银                    K</translation>
    </message>
    <message>
        <source>城市相关</source>
        <translation>城市相关</translation>
    </message>
    <message>
        <source>自动每日签到</source>
        <translation>自动每日签到</translation>
    </message>
    <message>
        <source>自动收割资源</source>
        <translation>自动收割资源</translation>
    </message>
    <message>
        <source>自动联盟帮助</source>
        <translation>自动联盟帮助</translation>
    </message>
    <message>
        <source>自动请求帮助</source>
        <translation>自动请求帮助</translation>
    </message>
    <message>
        <source>使用金锤建造</source>
        <translation>使用金锤建造</translation>
    </message>
    <message>
        <source>自动转盘日常</source>
        <translation>自动转盘日常</translation>
    </message>
    <message>
        <source>自动联盟宝藏</source>
        <translation>自动联盟宝藏</translation>
    </message>
    <message>
        <source>自动修理城墙</source>
        <translation>自动修理城墙</translation>
    </message>
    <message>
        <source>自动码头卸货</source>
        <translation>自动码头卸货</translation>
    </message>
    <message>
        <source>自动灭火</source>
        <translation>自动灭火</translation>
    </message>
    <message>
        <source>自动治疗伤兵</source>
        <translation>自动治疗伤兵</translation>
    </message>
    <message>
        <source>自动疯狂采集</source>
        <translation>自动疯狂采集</translation>
    </message>
    <message>
        <source>自动丰收技能</source>
        <translation>自动丰收技能</translation>
    </message>
    <message>
        <source>自动采集加成</source>
        <translation>自动采集加成</translation>
    </message>
    <message>
        <source>允许金币开罩</source>
        <translation>允许金币开罩</translation>
    </message>
    <message>
        <source>被攻击时自动开罩</source>
        <translation>被攻击时自动开罩</translation>
    </message>
    <message>
        <source>校验新浪镜像游戏进度</source>
        <translation>校验新浪镜像游戏进度</translation>
    </message>
    <message>
        <source>收割设置</source>
        <translation>收割设置</translation>
    </message>
    <message>
        <source>收割模式</source>
        <translation>收割模式</translation>
    </message>
    <message>
        <source>关闭收割</source>
        <translation>关闭收割</translation>
    </message>
    <message>
        <source>收割模式扎营</source>
        <translation>收割模式扎营</translation>
    </message>
    <message>
        <source>收割模式采集</source>
        <translation>收割模式采集</translation>
    </message>
    <message>
        <source>收割说明</source>
        <translation>收割说明</translation>
    </message>
    <message>
        <source>可收割账号                 到       </source>
        <translation>可收割账号&#x3000;&#x3000;&#x3000;&#x3000;  到       </translation>
    </message>
    <message>
        <source>总收割时间                 分钟</source>
        <translation>总收割时间                 分钟</translation>
    </message>
    <message>
        <source>上号控制</source>
        <translation>上号控制</translation>
    </message>
    <message>
        <source>开启防封号（同一个号上线间隔）</source>
        <translation>开启防封号（同一个号上线间隔）</translation>
    </message>
    <message>
        <source>点到              点间隔              分钟       </source>
        <translation>点到              点间隔              分钟       </translation>
    </message>
    <message>
        <source>模拟器设置</source>
        <translation>模拟器设置</translation>
    </message>
    <message>
        <source>连续</source>
        <translation>连续</translation>
    </message>
    <message>
        <source>重启游戏失败重启模拟器</source>
        <translation>重启游戏失败重启模拟器</translation>
    </message>
    <message>
        <source>卡屏</source>
        <translation>卡屏</translation>
    </message>
    <message>
        <source>秒重启游戏</source>
        <translation>秒重启游戏</translation>
    </message>
    <message>
        <source>等待进入游戏时间</source>
        <translation>等待进入游戏时间</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>最大等待模拟器启动时间                         秒</source>
        <translation>最大等待模拟器启动时间&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;秒</translation>
    </message>
    <message>
        <source>等待游戏反应最大时间                    秒</source>
        <translation>等待游戏反应最大时间                    秒</translation>
    </message>
    <message>
        <source>模拟器分辨率</source>
        <translation>模拟器分辨率</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>特别</source>
        <translation>特别</translation>
    </message>
    <message>
        <source>常用工具</source>
        <translation>常用工具</translation>
    </message>
    <message>
        <source>修复BS不能放大视角</source>
        <translation>修复BS不能放大视角</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>强制校验win7系统主题</source>
        <translation>强制校验win7系统主题</translation>
    </message>
    <message>
        <source>调试模式</source>
        <translation>调试模式</translation>
    </message>
    <message>
        <source>运行截图</source>
        <translation>运行截图</translation>
    </message>
    <message>
        <source>挂机日志</source>
        <translation>挂机日志</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>恢复出厂设置</translation>
    </message>
    <message>
        <source>语言/Language</source>
        <translation>语言/Language</translation>
    </message>
    <message>
        <source>个人标识</source>
        <translation>个人标识</translation>
    </message>
    <message>
        <source>常见问题</source>
        <translation>常见问题</translation>
    </message>
    <message>
        <source>启动</source>
        <translation>启动</translation>
    </message>
    <message>
        <source>拍照</source>
        <translation>拍照</translation>
    </message>
    <message>
        <source>update_failed %1</source>
        <translation>自动更新失败：%1</translation>
    </message>
    <message>
        <source>max acct num %1</source>
        <translation>最多只能添加%1个账号</translation>
    </message>
    <message>
        <source>account line %1 (%2): a name or password must not contain &quot;|&quot;</source>
        <translation>第%1行账号（%2）：账号和密码不能含有“|”</translation>
    </message>
    <message>
        <source>capture success.<byte value="xd"/>
file path %1 <byte value="xd"/>
 if there is any error,please deliver to admin.</source>
        <translation>截图成功。
文件路径：%1
如有错误，请发送给管理员。</translation>
    </message>
    <message>
        <source>restore factory settings: every box stops, and the settings, logs and setting sets are deleted. Go on?</source>
        <translation>恢复出厂设置：所有盒子将停止，设置、日志和方案都将删除。是否继续？</translation>
    </message>
    <message>
        <source>reset success,please restart</source>
        <translation>已恢复出厂设置，请重启辅助</translation>
    </message>
    <message>
        <source>start harvest mode </source>
        <translation>开始收割模式</translation>
    </message>
    <message>
        <source>please input valid file name</source>
        <translation>请输入有效的文件名</translation>
    </message>
    <message>
        <source>exist config,do you want to override?</source>
        <translation>该方案已存在，是否覆盖？</translation>
    </message>
    <message>
        <source>export config failed: %1</source>
        <translation>导出方案失败：%1</translation>
    </message>
    <message>
        <source>export config success</source>
        <translation>导出方案成功</translation>
    </message>
    <message>
        <source>file path:

%1</source>
        <translation>文件路径：

%1</translation>
    </message>
    <message>
        <source>load config success</source>
        <translation>加载方案成功</translation>
    </message>
    <message>
        <source>Settings cannot be saved in %1. Changes made now are kept and written once there is room; they are lost only if the program ends before that.</source>
        <translation>设置无法保存到 %1。现在所做的更改会保留，待有空间时再写入；只有程序在写入前退出时才会丢失。</translation>
    </message>
    <message>
        <source>Box logs cannot be written in %1. Their lines are kept in memory until the folder can be written again, and lost when the program ends.</source>
        <translation>运行日志无法写入 %1。日志暂存在内存中，等该文件夹可写时再写入；程序退出时仍未写入的日志会丢失。</translation>
    </message>
    <message>
        <source>The setting set %1 is larger than 1 MB and was not loaded.</source>
        <translation>方案文件 %1 超过 1 MB，未加载。</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> 等另外 %1 项</translation>
    </message>
    <message>
        <source>The setting set %1 was loaded without %2 line(s) that are no setting of a box or whose value is out of range: %3</source>
        <translation>方案 %1 已加载，但跳过了 %2 行（不是本辅助的设置，或数值超出范围）：%3</translation>
    </message>
    <message>
        <source>an unknown program</source>
        <translation>一个未知的程序</translation>
    </message>
    <message>
        <source>The adb server could not start: its port %1 is held by %2 (process %3), which was left running. Close that program, then start this one again.</source>
        <translation>adb 服务无法启动：端口 %1 被 %2（进程 %3）占用，本软件没有关闭它。请关闭该程序，然后重新启动本软件。</translation>
    </message>
    <message>
        <source>New version found: %1</source>
        <translation>发现新版本 %1</translation>
    </message>
</context>
<context>
    <name>MapViewer</name>
    <message>
        <source>MapViewer</source>
        <translation>地图</translation>
    </message>
</context>
<context>
    <name>MirrorDisks</name>
    <message>
        <source>BlueStacks is not installed</source>
        <translation>尚未安装BlueStacks</translation>
    </message>
    <message>
        <source>the BlueStacks data folder &quot;%1&quot; cannot hold mirrors</source>
        <translation>BlueStacks数据目录“%1”无法存放镜像</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1不是文件夹</translation>
    </message>
    <message>
        <source>%1 could not be created</source>
        <translation>无法创建%1</translation>
    </message>
    <message>
        <source>the link %1 could not be copied</source>
        <translation>无法复制链接%1</translation>
    </message>
    <message>
        <source>%1 could not be copied: %2</source>
        <translation>无法复制%1：%2</translation>
    </message>
    <message>
        <source>%1 is a pipe, socket or device</source>
        <translation>%1是管道、套接字或设备</translation>
    </message>
    <message>
        <source>the old data %1 could not be removed</source>
        <translation>无法删除旧数据%1</translation>
    </message>
    <message>
        <source>%1 could not be renamed to %2</source>
        <translation>无法将%1重命名为%2</translation>
    </message>
    <message>
        <source>mirror %1 does not exist</source>
        <translation>镜像%1不存在</translation>
    </message>
    <message>
        <source>the game client %1 of account %2 has no valid package and activity</source>
        <translation>账号%2的游戏客户端%1的包名或活动名无效</translation>
    </message>
    <message>
        <source>the disk settings of BlueStacks could not be written</source>
        <translation>无法写入BlueStacks的磁盘设置</translation>
    </message>
    <message>
        <source>%1 could not be removed</source>
        <translation>无法删除%1</translation>
    </message>
</context>
<context>
    <name>MoreSet</name>
    <message>
        <source>MoreSet</source>
        <translation>更多方案</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>方案</translation>
    </message>
    <message>
        <source>下载该配置到本地，下载完成后需要点一下才能生效。</source>
        <translation>下载该配置到本地，下载完成后需要点一下才能生效。</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>时均金币收益</source>
        <translation>时均金币收益</translation>
    </message>
    <message>
        <source>时均圣水收益</source>
        <translation>时均圣水收益</translation>
    </message>
    <message>
        <source>时均重油收益</source>
        <translation>时均重油收益</translation>
    </message>
    <message>
        <source>加速次数</source>
        <translation>加速次数</translation>
    </message>
    <message>
        <source>统计次数</source>
        <translation>统计次数</translation>
    </message>
    <message>
        <source>exist set</source>
        <translation>该配置已存在</translation>
    </message>
    <message>
        <source>down failed</source>
        <translation>下载失败</translation>
    </message>
    <message>
        <source>down finished</source>
        <translation>下载完成</translation>
    </message>
</context>
<context>
    <name>NormalMode</name>
    <message>
        <source>hash open manual login,wait %1 minutes then login</source>
        <translation>已开启模拟人工上号，等待%1分钟后登录</translation>
    </message>
    <message>
        <source>runtime wait %1s for troop foot</source>
        <translation>等待部队行军%1秒</translation>
    </message>
    <message>
        <source>next login time,%1m later!</source>
        <translation>%1分钟后再次登录！</translation>
    </message>
    <message>
        <source>has_no_league_search_but</source>
        <translation>没有联盟，也没有搜索联盟按钮</translation>
    </message>
    <message>
        <source>has_no_league</source>
        <translation>没有加入联盟</translation>
    </message>
    <message>
        <source>slide left top error,restart game</source>
        <translation>无法滑动到城市左上角，重启游戏</translation>
    </message>
    <message>
        <source>open cover continue task</source>
        <translation>已开罩，继续任务</translation>
    </message>
    <message>
        <source>ranks num %1</source>
        <translation>部队数%1</translation>
    </message>
    <message>
        <source>killing activity status is active</source>
        <translation>杀人活动进行中</translation>
    </message>
    <message>
        <source>covert is working</source>
        <translation>保护罩生效中</translation>
    </message>
    <message>
        <source>accelerate collect is working</source>
        <translation>采集加成生效中</translation>
    </message>
    <message>
        <source>has no rank to world collect</source>
        <translation>没有空闲部队去野外采集</translation>
    </message>
    <message>
        <source>only collect league field when killing activity</source>
        <translation>杀人活动期间只采联盟田</translation>
    </message>
    <message>
        <source>transport target coordinate is invalid</source>
        <translation>运输目标坐标无效</translation>
    </message>
    <message>
        <source>transport resource under cover</source>
        <translation>开罩保护下运输资源</translation>
    </message>
    <message>
        <source>move world pos failed</source>
        <translation>移动到世界坐标失败</translation>
    </message>
    <message>
        <source>can not found assit button</source>
        <translation>找不到帮助按钮</translation>
    </message>
    <message>
        <source>rank is full</source>
        <translation>部队已满</translation>
    </message>
    <message>
        <source>auto douse fire</source>
        <translation>自动灭火</translation>
    </message>
    <message>
        <source>auto heal wounded soldier</source>
        <translation>自动治疗伤兵</translation>
    </message>
    <message>
        <source>first aid tent is working</source>
        <translation>急救帐篷正在治疗</translation>
    </message>
    <message>
        <source>has no enough res to heal</source>
        <translation>资源不足，无法治疗</translation>
    </message>
    <message>
        <source>rank is full </source>
        <translation>部队已满</translation>
    </message>
    <message>
        <source>auto get daily reward</source>
        <translation>自动领取每日奖励</translation>
    </message>
    <message>
        <source>can not found lucky turntable button</source>
        <translation>找不到幸运转盘按钮</translation>
    </message>
    <message>
        <source>copper is not enough</source>
        <translation>铜币不足</translation>
    </message>
    <message>
        <source>has no free chance to turn</source>
        <translation>没有免费转盘次数</translation>
    </message>
    <message>
        <source>has no free wish num</source>
        <translation>没有免费许愿次数</translation>
    </message>
    <message>
        <source>free wish num %1</source>
        <translation>免费许愿次数%1</translation>
    </message>
    <message>
        <source>position %1 of %2 is no place in the city, skipped</source>
        <translation>%2中的位置%1不是城内的地点，已跳过</translation>
    </message>
    <message>
        <source>not found upgrade button</source>
        <translation>找不到升级按钮</translation>
    </message>
    <message>
        <source>has no condition to upgrade</source>
        <translation>不满足升级条件</translation>
    </message>
    <message>
        <source>has no res condition to upgrade</source>
        <translation>资源不足，无法升级</translation>
    </message>
    <message>
        <source>gold worker not allowed</source>
        <translation>未允许使用金锤建造</translation>
    </message>
    <message>
        <source>has no gold to use gold worker</source>
        <translation>金币不足，无法使用金锤</translation>
    </message>
    <message>
        <source>auto upgrade %1</source>
        <translation>自动升级%1</translation>
    </message>
    <message>
        <source>has no condition to league treasure</source>
        <translation>不满足联盟宝藏条件</translation>
    </message>
    <message>
        <source>has no valid spell to research</source>
        <translation>没有可以捐献的科技</translation>
    </message>
    <message>
        <source>donate cold</source>
        <translation>捐献冷却中</translation>
    </message>
    <message>
        <source>res is not enough cold</source>
        <translation>资源不足，无法捐献</translation>
    </message>
    <message>
        <source>not found league help icon</source>
        <translation>找不到联盟帮助图标</translation>
    </message>
    <message>
        <source>tank factory is working</source>
        <translation>战车工厂正在造兵</translation>
    </message>
    <message>
        <source>stables is working</source>
        <translation>马厩正在造兵</translation>
    </message>
    <message>
        <source>troop num more than limit %1</source>
        <translation>兵力超过上限%1</translation>
    </message>
    <message>
        <source>has no enough res to training</source>
        <translation>资源不足，无法造兵</translation>
    </message>
    <message>
        <source>not open to auto fill workshop</source>
        <translation>未开启生产</translation>
    </message>
    <message>
        <source>workshop has not opened</source>
        <translation>工坊尚未开启</translation>
    </message>
    <message>
        <source>workshop is working</source>
        <translation>工坊正在生产</translation>
    </message>
    <message>
        <source>college is researching</source>
        <translation>学院正在研究</translation>
    </message>
    <message>
        <source>has condition to auto research </source>
        <translation>满足研究条件，开始研究</translation>
    </message>
    <message>
        <source>rank %1 time is unreadable,next login %2m later</source>
        <translation>第 %1 队行军时间无法识别，%2 分钟后再登录此账号</translation>
    </message>
</context>
<context>
    <name>Nox_2_5</name>
    <message>
        <source>modify_engine_settings</source>
        <translation>正在修改模拟器设置，模拟器将关闭</translation>
    </message>
</context>
<context>
    <name>Nox_3_1</name>
    <message>
        <source>start_emulator</source>
        <translation>正在启动模拟器</translation>
    </message>
    <message>
        <source>start_emulator_failed_then_try_again</source>
        <translation>启动模拟器失败，正在重试</translation>
    </message>
    <message>
        <source>modify_engine_settings</source>
        <translation>正在修改模拟器设置，模拟器将关闭</translation>
    </message>
    <message>
        <source>now_resolution_is_%1*%2__please_modify_to_%3*%4_and_restart_me</source>
        <translation>当前分辨率为%1*%2，请改为%3*%4后重启辅助</translation>
    </message>
</context>
<context>
    <name>QCopyer</name>
    <message>
        <source>start create mirror,please wait patiently</source>
        <translation>开始创建镜像，请耐心等待，不要强制关闭软件导致出错</translation>
    </message>
    <message>
        <source>exist mirror %1,skip create</source>
        <translation>镜像%1已经存在，跳过创建</translation>
    </message>
    <message>
        <source>delete old data %1</source>
        <translation>删除旧数据%1</translation>
    </message>
    <message>
        <source>creating mirror %1,force stop will occur error!</source>
        <translation>创建镜像%1，不要强制关闭软件导致出错！</translation>
    </message>
    <message>
        <source>mirror %1 created!</source>
        <translation>镜像%1创建完成！</translation>
    </message>
    <message>
        <source>creating mirror %1 failed: %2</source>
        <translation>创建镜像%1失败：%2</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>processing</source>
        <translation>处理中</translation>
    </message>
    <message>
        <source>working</source>
        <translation>运行中</translation>
    </message>
    <message>
        <source>prestop</source>
        <translation>预停止</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>auto_detect</source>
        <translation>自动检测</translation>
    </message>
    <message>
        <source>link_engine</source>
        <translation>指定引擎</translation>
    </message>
    <message>
        <source>unhook</source>
        <translation>空</translation>
    </message>
    <message>
        <source>%1d %2:%3:%4</source>
        <translation>%1天 %2:%3:%4</translation>
    </message>
    <message>
        <source>waited %1 seconds</source>
        <translation>已等待%1秒</translation>
    </message>
    <message>
        <source>error recognize rank num,please contact admin to reslove,set default 5/5</source>
        <translation>无法识别部队数，请联系管理员解决，暂按5/5处理</translation>
    </message>
    <message>
        <source>city has no soldier</source>
        <translation>城内没有士兵</translation>
    </message>
    <message>
        <source>city has no wounded soldier</source>
        <translation>城内没有伤兵</translation>
    </message>
    <message>
        <source>league field is working</source>
        <translation>联盟矿正在采集中</translation>
    </message>
    <message>
        <source>not found league field icon</source>
        <translation>找不到联盟矿图标</translation>
    </message>
    <message>
        <source>not found active league field</source>
        <translation>找不到可采集的联盟矿</translation>
    </message>
    <message>
        <source>league field is unable</source>
        <translation>联盟矿不可采集</translation>
    </message>
    <message>
        <source>has no soldier to release</source>
        <translation>没有可出征的士兵</translation>
    </message>
    <message>
        <source>An instance of this application has been run!</source>
        <translation>辅助已经在运行！</translation>
    </message>
    <message>
        <source>Only one instance can be run at a time!</source>
        <translation>同一时间只能运行一个辅助！</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read (%2). It was kept as %3, and the program starts with default settings.</source>
        <translation>设置文件 %1 无法读取（%2）。原文件已保留为 %3，程序以默认设置启动。</translation>
    </message>
    <message>
        <source>The settings file %1 holds the key &quot;%2&quot;, which a save would make unreadable. It was kept as %3, and the program starts with default settings.</source>
        <translation>设置文件 %1 含有键“%2”，保存后将无法再读取。原文件已保留为 %3，程序以默认设置启动。</translation>
    </message>
    <message>
        <source>The registry store %1, which records the simulated emulators&apos; installations (their folders, versions and data disks), could not be read (%2). It was kept as %3, and the store was written anew from the emulators of this start; the settings are not touched.</source>
        <translation>注册表存储 %1 记录模拟器的安装信息（文件夹、版本和数据盘），无法读取（%2）。原文件已保留为 %3，存储已按本次启动的模拟器重新写入；设置不受影响。</translation>
    </message>
    <message>
        <source>The registry store %1, which records the simulated emulators&apos; installations (their folders, versions and data disks), holds the key &quot;%2&quot;, which a save would make unreadable. It was kept as %3, and the store was written anew from the emulators of this start; the settings are not touched.</source>
        <translation>注册表存储 %1 记录模拟器的安装信息（文件夹、版本和数据盘），含有键“%2”，保存后将无法再读取。原文件已保留为 %3，存储已按本次启动的模拟器重新写入；设置不受影响。</translation>
    </message>
    <message>
        <source>The last changes to the settings could not be saved in %1 when the program ended the last time, and are lost. Check the settings changed last.</source>
        <translation>上次程序退出时，最后的设置更改无法保存到 %1，已丢失。请检查最后更改的设置。</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read (%2). It was kept as %3, and the settings file begins anew with default settings.</source>
        <translation>设置文件 %1 无法读取（%2）。原文件已保留为 %3，设置文件以默认设置重新开始。</translation>
    </message>
    <message>
        <source>The settings file %1 holds the key &quot;%2&quot;, which a save would make unreadable. It was kept as %3, and the settings file begins anew with default settings.</source>
        <translation>设置文件 %1 含有键“%2”，保存后将无法再读取。原文件已保留为 %3，设置文件以默认设置重新开始。</translation>
    </message>
</context>
<context>
    <name>TaskSettings</name>
    <message>
        <source>setting %1 is unusable, default %2 used</source>
        <translation>设置%1无法使用，改用默认值%2</translation>
    </message>
    <message>
        <source>setting %1 is %2, beyond 0 to %3: its task left out</source>
        <translation>设置%1为%2，超出0到%3的范围：跳过该任务</translation>
    </message>
</context>
<context>
    <name>TianTian_35</name>
    <message>
        <source>connect_emulator_failed</source>
        <translation>连接模拟器失败</translation>
    </message>
    <message>
        <source>start_emulator</source>
        <translation>正在启动模拟器</translation>
    </message>
    <message>
        <source>start_emulator_failed_then_try_again</source>
        <translation>启动模拟器失败，正在重试</translation>
    </message>
    <message>
        <source>modify_engine_settings</source>
        <translation>正在修改模拟器设置，模拟器将关闭</translation>
    </message>
    <message>
        <source>now_resolution_is_%1*%2__please_modify_to_%3*%4_and_restart_me</source>
        <translation>当前分辨率为%1*%2，请改为%3*%4后重启辅助</translation>
    </message>
</context>
<context>
    <name>UpdateHandOff</name>
    <message>
        <source>the update gives no size or checksum</source>
        <translation>更新未给出大小或校验值</translation>
    </message>
    <message>
        <source>the download cannot be read: %1</source>
        <translation>无法读取下载的文件：%1</translation>
    </message>
    <message>
        <source>the download has %1 bytes, the update %2</source>
        <translation>下载的文件有%1字节，更新应为%2字节</translation>
    </message>
    <message>
        <source>the download does not have the checksum of the update</source>
        <translation>下载的文件与更新的校验值不符</translation>
    </message>
    <message>
        <source>the program folder %1 cannot take the new build</source>
        <translation>程序目录%1无法放入新版本</translation>
    </message>
    <message>
        <source>the update script cannot be written to %1</source>
        <translation>无法将更新脚本写入%1</translation>
    </message>
    <message>
        <source>the update script cannot be started</source>
        <translation>无法启动更新脚本</translation>
    </message>
</context>
<context>
    <name>Workstation</name>
    <message>
        <source>try_to_link_emulator</source>
        <translation>尝试连接模拟器</translation>
    </message>
    <message>
        <source>please_start_one_emulator</source>
        <translation>请先启动一个模拟器</translation>
    </message>
    <message>
        <source>emulator_dont_exists</source>
        <translation>检测到的模拟器未安装</translation>
    </message>
    <message>
        <source>linked_emulator_dont_exists</source>
        <translation>指定的模拟器未安装</translation>
    </message>
    <message>
        <source>emulator_dulipcate_linked</source>
        <translation>该模拟器已被其他盒子连接</translation>
    </message>
    <message>
        <source>auto_start_emulator_failed</source>
        <translation>自动启动模拟器失败</translation>
    </message>
    <message>
        <source>emulator %1</source>
        <translation>模拟器%1</translation>
    </message>
    <message>
        <source>zeq_game_version_select_error</source>
        <translation>模拟器中没有安装所选版本的游戏</translation>
    </message>
    <message>
        <source>auto_fix_emulator_resolution_failed</source>
        <translation>自动修正模拟器分辨率失败</translation>
    </message>
</context>
<context>
    <name>XMessageBox</name>
    <message>
        <source>Info</source>
        <translation>提示信息</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>提示问题</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误提示</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>test</source>
        <translation>提示内容</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>确定要删除吗?</source>
        <translation>确定要删除吗？</translation>
    </message>
</context>
<context>
    <name>ewanLoginHookAction</name>
    <message>
        <source>%1|%2 acct and password are invalid,set the acct invalid!change next acct</source>
        <translation>%1|%2账号或密码错误，该账号已设为无效！切换下一个账号</translation>
    </message>
    <message>
        <source>acct %1 is not logged in by the ewan login form it remembers,change next acct</source>
        <translation>益玩登录界面记住的账号无法登录账号 %1，切换到下一个账号</translation>
    </message>
    <message>
        <source>%1 did not come into its city after the ewan login,restart the game and login again</source>
        <translation>账号 %1 在益玩登录后未进入城市，重启游戏并重新登录</translation>
    </message>
</context>
<context>
    <name>sinaLoginHookAction</name>
    <message>
        <source>%1|%2 acct and password are invalid,set the acct invalid!change next acct</source>
        <translation>%1|%2账号或密码错误，该账号已设为无效！切换下一个账号</translation>
    </message>
    <message>
        <source>verify code change next acct</source>
        <translation>需要验证码，切换下一个账号</translation>
    </message>
    <message>
        <source>change acct success %1|%2</source>
        <translation>切换账号成功%1|%2</translation>
    </message>
</context>
</TS>
