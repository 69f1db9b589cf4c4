<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Ask</name>
    <message>
        <source>Ask</source>
        <translation>Set name</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>输入方案名</source>
        <translation>Set name</translation>
    </message>
</context>
<context>
    <name>BlueStacks_926</name>
    <message>
        <source>waited %1 seconds</source>
        <translation>Waited %1 seconds.</translation>
    </message>
    <message>
        <source>start_emulator_failed_then_try_again</source>
        <translation>The emulator did not start; trying again.</translation>
    </message>
    <message>
        <source>error game client type %1</source>
        <translation>The game client type %1 is wrong.</translation>
    </message>
    <message>
        <source>refused game client activity %1</source>
        <translation>The game client activity %1 was refused; the game cannot start.</translation>
    </message>
    <message>
        <source>please modify windows theme to basic</source>
        <translation>Please switch the Windows theme to the basic theme.</translation>
    </message>
    <message>
        <source>now_resolution_is_%1*%2__please_modify_to_%3*%4_and_restart_me</source>
        <translation>The resolution is %1*%2; please change it to %3*%4 and restart the program.</translation>
    </message>
    <message>
        <source>modify_engine_settings</source>
        <translation>Changing the emulator settings; the emulator closes.</translation>
    </message>
    <message>
        <source>key mapping files could not be written to %1</source>
        <translation>The key mapping files could not be written to %1.</translation>
    </message>
    <message>
        <source>windows xp is not support bs9,please try tiantian</source>
        <translation>Windows XP does not support BlueStacks 9; please use TianTian instead.</translation>
    </message>
</context>
<context>
    <name>ChangeAcctAdapter</name>
    <message>
        <source>change ewan next acct %1</source>
        <translation>Switching to the next Ewan account %1.</translation>
    </message>
    <message>
        <source>change sina next acct %1</source>
        <translation>Switching to the next Sina account %1.</translation>
    </message>
</context>
<context>
    <name>Downloader</name>
    <message>
        <source>自动更新</source>
        <translation>Automatic update</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DynamicScene</name>
    <message>
        <source>ewan_login</source>
        <translation>The Ewan login screen</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>restart_game</source>
        <translation>Restarting the game.</translation>
    </message>
    <message>
        <source>refused game client package %1</source>
        <translation>The game client package %1 was refused; the game cannot start.</translation>
    </message>
    <message>
        <source>last hook emulator failed to much,restart emulator later</source>
        <translation>Linking to the emulator failed too often; the emulator restarts shortly.</translation>
    </message>
    <message>
        <source>refused game client activity %1</source>
        <translation>The game client activity %1 was refused; the game cannot start.</translation>
    </message>
</context>
<context>
    <name>EngineList</name>
    <message>
        <source>模拟器</source>
        <translation>Emulator</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>auto_detect</source>
        <translation>Auto-detect</translation>
    </message>
</context>
<context>
    <name>ErrorForm</name>
    <message>
        <source>程序崩溃</source>
        <translation>The program crashed</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>GameBox</name>
    <message>
        <source>game_box_start</source>
        <translation>The box starts.</translation>
    </message>
    <message>
        <source>bind_failed</source>
        <translation>Binding to the emulator window failed.</translation>
    </message>
    <message>
        <source>emulator_has_dead_then_restart_it</source>
        <translation>The emulator stopped responding; restarting it.</translation>
    </message>
    <message>
        <source>%1 time out</source>
        <translation>%1 timed out.</translation>
    </message>
    <message>
        <source>the city shows before acct %1 logged in,restart the game</source>
        <translation>The city shows before account %1 has logged in; restarting the game.</translation>
    </message>
    <message>
        <source>unknown_scene_will_restart_game %1</source>
        <translation>The screen is not recognised; the game restarts after %1 more checks.</translation>
    </message>
    <message>
        <source>restart_game_failed_too_many_then_restart_engine</source>
        <translation>Restarting the game failed too often; restarting the emulator.</translation>
    </message>
    <message>
        <source>restart_engine</source>
        <translation>Restarting the emulator.</translation>
    </message>
    <message>
        <source>[%1][%2]</source>
        <translation>The box is stopping (index %1, reason %2).</translation>
    </message>
</context>
<context>
    <name>GameBoxContent</name>
    <message>
        <source>game_stopped</source>
        <translation>The box stopped.</translation>
    </message>
    <message>
        <source>auto install</source>
        <translation>Installing automatically.</translation>
    </message>
    <message>
        <source>waited %1 seconds</source>
        <translation>Waited %1 seconds.</translation>
    </message>
    <message>
        <source>current acct %1 status is invalid,need login again,but the game type is not sina,can not auto change acct</source>
        <translation>Account %1 is no longer valid and must log in again, but the game version is not Sina, so the account cannot be switched automatically.</translation>
    </message>
    <message>
        <source>current acct %1 status is invalid,need login again,but the username or password is empty</source>
        <translation>Account %1 is no longer valid and must log in again, but its name or password is empty.</translation>
    </message>
    <message>
        <source>acct invalid ,login again</source>
        <translation>The account is no longer valid; logging in again.</translation>
    </message>
    <message>
        <source>wait %1 minutes then login</source>
        <translation>Logging in after %1 minutes.</translation>
    </message>
    <message>
        <source>acct %1 has no name or password</source>
        <translation>Account %1 has no name or password.</translation>
    </message>
    <message>
        <source>acct %1 mirror error,set the acct invalid!</source>
        <translation>The mirror of account %1 failed; the account is marked invalid.</translation>
    </message>
    <message>
        <source>can not write the registry key %1</source>
        <translation>The registry key %1 could not be written.</translation>
    </message>
    <message>
        <source>change next mirror %1</source>
        <translation>Switching to the next mirror %1.</translation>
    </message>
    <message>
        <source>has no enough gold to open cover</source>
        <translation>Not enough gold to raise the shield.</translation>
    </message>
    <message>
        <source>is being attack,try open cover</source>
        <translation>The city is under attack; trying to raise the shield.</translation>
    </message>
    <message>
        <source>not allow to collect any resource</source>
        <translation>No resource is chosen for gathering.</translation>
    </message>
    <message>
        <source>has no soldier to release</source>
        <translation>There are no soldiers to send out.</translation>
    </message>
    <message>
        <source>has no ranks to world collect</source>
        <translation>No troop is free to gather on the world map.</translation>
    </message>
    <message>
        <source>continue to collect</source>
        <translation>Gathering goes on.</translation>
    </message>
    <message>
        <source>has no ranks </source>
        <translation>No troop is free.</translation>
    </message>
    <message>
        <source>full soldier collect</source>
        <translation>Gathering with a full troop.</translation>
    </message>
</context>
<context>
    <name>GameSceneDesktop</name>
    <message>
        <source>scene desktop</source>
        <translation>The emulator desktop</translation>
    </message>
</context>
<context>
    <name>GameSceneException</name>
    <message>
        <source>operate too much change next acct</source>
        <translation>Too many operations; switching to the next account.</translation>
    </message>
</context>
<context>
    <name>GameSceneMain</name>
    <message>
        <source>scene main ui</source>
        <translation>The game main screen</translation>
    </message>
    <message>
        <source>acct valid ,login game acct again</source>
        <translation>The account does not match; logging in to the game account again.</translation>
    </message>
    <message>
        <source>time out then restart game</source>
        <translation>Timed out; restarting the game.</translation>
    </message>
    <message>
        <source>last cycle error %1,next cycle</source>
        <translation>The last %1 rounds failed; going on with the next round.</translation>
    </message>
    <message>
        <source>capture acct failed </source>
        <translation>Capturing the account name failed.</translation>
    </message>
    <message>
        <source>harvest time out ,close harvest mode</source>
        <translation>The harvest time is over; harvest mode is turned off.</translation>
    </message>
</context>
<context>
    <name>HarvestMode</name>
    <message>
        <source>acct %1 harvest mode</source>
        <translation>Account %1 in harvest mode.</translation>
    </message>
</context>
<context>
    <name>LoadingDialog</name>
    <message>
        <source>LoadingDialog</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Busy</translation>
    </message>
</context>
<context>
    <name>Logger</name>
    <message>
        <source>(%1 earlier lines could not be written and were dropped)</source>
        <translation>(%1 earlier lines could not be written and were dropped.)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>init_failed_please_update_soft</source>
        <translation>The program could not start; please update it by hand.</translation>
    </message>
    <message>
        <source>please_close_%1_first_then_restart_me</source>
        <translation>Please close &quot;%1&quot; first and then restart the program; otherwise it cannot open.</translation>
    </message>
    <message>
        <source>software_init_failed_please_try_restart %1</source>
        <translation>The program could not start; please try restarting it. %1</translation>
    </message>
    <message>
        <source>auto_update</source>
        <translation>Automatic update</translation>
    </message>
    <message>
        <source>init failed,please uninstall 360 and restart your computer!</source>
        <translation>The program could not start; please uninstall 360 and every other security program, then restart the computer!</translation>
    </message>
    <message>
        <source>adb said:
%1</source>
        <translation>adb said:
%1</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>capture</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>are you sure use this setting?</source>
        <translation>Apply this setting?</translation>
    </message>
    <message>
        <source>info</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>mirror %1 has existed</source>
        <translation>Mirror %1 already exists.</translation>
    </message>
    <message>
        <source>mirror %1 is not exist</source>
        <translation>Mirror %1 does not exist.</translation>
    </message>
    <message>
        <source>bluestacks 9 has not installed</source>
        <translation>BlueStacks 9 is not installed.</translation>
    </message>
    <message>
        <source>has not installed bluestacks</source>
        <translation>BlueStacks is not installed.</translation>
    </message>
    <message>
        <source>fix success</source>
        <translation>Repaired.</translation>
    </message>
    <message>
        <source>Corvid</source>
        <translation>Corvid</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximise</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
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
        <translation>The automatic update failed: %1</translation>
    </message>
    <message>
        <source>max acct num %1</source>
        <translation>At most %1 accounts can be added.</translation>
    </message>
    <message>
        <source>account line %1 (%2): a name or password must not contain &quot;|&quot;</source>
        <translation>Account line %1 (%2): a name or password must not contain &quot;|&quot;.</translation>
    </message>
    <message>
        <source>capture success.<byte value="xd"/>
file path %1 <byte value="xd"/>
 if there is any error,please deliver to admin.</source>
        <translation>Screenshot saved.
File: %1
If something is wrong, please send it to the administrator.</translation>
    </message>
    <message>
        <source>restore factory settings: every box stops, and the settings, logs and setting sets are deleted. Go on?</source>
        <translation>Restore factory settings: every box stops, and the settings, logs and setting sets are deleted. Go on?</translation>
    </message>
    <message>
        <source>reset success,please restart</source>
        <translation>Factory settings restored; please restart the program.</translation>
    </message>
    <message>
        <source>start harvest mode </source>
        <translation>Harvest mode starts.</translation>
    </message>
    <message>
        <source>please input valid file name</source>
        <translation>Please enter a valid file name.</translation>
    </message>
    <message>
        <source>exist config,do you want to override?</source>
        <translation>This setting set exists already. Overwrite it?</translation>
    </message>
    <message>
        <source>export config failed: %1</source>
        <translation>Exporting the setting set failed: %1</translation>
    </message>
    <message>
        <source>export config success</source>
        <translation>The setting set was exported.</translation>
    </message>
    <message>
        <source>file path:

%1</source>
        <translation>File:

%1</translation>
    </message>
    <message>
        <source>load config success</source>
        <translation>The setting set was loaded.</translation>
    </message>
    <message>
        <source>Settings cannot be saved in %1. Changes made now are kept and written once there is room; they are lost only if the program ends before that.</source>
        <translation>Settings cannot be saved in %1. Changes made now are kept and written once there is room; they are lost only if the program ends before that.</translation>
    </message>
    <message>
        <source>Box logs cannot be written in %1. Their lines are kept in memory until the folder can be written again, and lost when the program ends.</source>
        <translation>Box logs cannot be written in %1. Their lines are kept in memory until the folder can be written again, and lost when the program ends.</translation>
    </message>
    <message>
        <source>The setting set %1 is larger than 1 MB and was not loaded.</source>
        <translation>The setting set %1 is larger than 1 MB and was not loaded.</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> and %1 more</translation>
    </message>
    <message>
        <source>The setting set %1 was loaded without %2 line(s) that are no setting of a box or whose value is out of range: %3</source>
        <translation>The setting set %1 was loaded without %2 line(s) that are no setting of a box or whose value is out of range: %3</translation>
    </message>
    <message>
        <source>an unknown program</source>
        <translation>an unknown program</translation>
    </message>
    <message>
        <source>The adb server could not start: its port %1 is held by %2 (process %3), which was left running. Close that program, then start this one again.</source>
        <translation>The adb server could not start: its port %1 is held by %2 (process %3), which was left running. Close that program, then start this one again.</translation>
    </message>
    <message>
        <source>New version found: %1</source>
        <translation>New version found: %1</translation>
    </message>
</context>
<context>
    <name>MapViewer</name>
    <message>
        <source>MapViewer</source>
        <translation>Map</translation>
    </message>
</context>
<context>
    <name>MirrorDisks</name>
    <message>
        <source>BlueStacks is not installed</source>
        <translation>BlueStacks is not installed.</translation>
    </message>
    <message>
        <source>the BlueStacks data folder &quot;%1&quot; cannot hold mirrors</source>
        <translation>The BlueStacks data folder &quot;%1&quot; cannot hold mirrors.</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 is not a folder.</translation>
    </message>
    <message>
        <source>%1 could not be created</source>
        <translation>%1 could not be created.</translation>
    </message>
    <message>
        <source>the link %1 could not be copied</source>
        <translation>The link %1 could not be copied.</translation>
    </message>
    <message>
        <source>%1 could not be copied: %2</source>
        <translation>%1 could not be copied: %2</translation>
    </message>
    <message>
        <source>%1 is a pipe, socket or device</source>
        <translation>%1 is a pipe, socket or device.</translation>
    </message>
    <message>
        <source>the old data %1 could not be removed</source>
        <translation>The old data %1 could not be removed.</translation>
    </message>
    <message>
        <source>%1 could not be renamed to %2</source>
        <translation>%1 could not be renamed to %2.</translation>
    </message>
    <message>
        <source>mirror %1 does not exist</source>
        <translation>Mirror %1 does not exist.</translation>
    </message>
    <message>
        <source>the game client %1 of account %2 has no valid package and activity</source>
        <translation>The game client %1 of account %2 has no valid package and activity.</translation>
    </message>
    <message>
        <source>the disk settings of BlueStacks could not be written</source>
        <translation>The disk settings of BlueStacks could not be written.</translation>
    </message>
    <message>
        <source>%1 could not be removed</source>
        <translation>%1 could not be removed.</translation>
    </message>
</context>
<context>
    <name>MoreSet</name>
    <message>
        <source>MoreSet</source>
        <translation>More setting sets</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>Sets</translation>
    </message>
    <message>
        <source>下载该配置到本地，下载完成后需要点一下才能生效。</source>
        <translation>Downloads this setting set; once downloaded, click it to apply it.</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>时均金币收益</source>
        <translation>Gold per hour</translation>
    </message>
    <message>
        <source>时均圣水收益</source>
        <translation>Elixir per hour</translation>
    </message>
    <message>
        <source>时均重油收益</source>
        <translation>Heavy oil per hour</translation>
    </message>
    <message>
        <source>加速次数</source>
        <translation>Speed-ups</translation>
    </message>
    <message>
        <source>统计次数</source>
        <translation>Samples</translation>
    </message>
    <message>
        <source>exist set</source>
        <translation>This setting set exists already.</translation>
    </message>
    <message>
        <source>down failed</source>
        <translation>The download failed.</translation>
    </message>
    <message>
        <source>down finished</source>
        <translation>The download finished.</translation>
    </message>
</context>
<context>
    <name>NormalMode</name>
    <message>
        <source>hash open manual login,wait %1 minutes then login</source>
        <translation>Human-like login is on; logging in after %1 minutes.</translation>
    </message>
    <message>
        <source>runtime wait %1s for troop foot</source>
        <translation>Waiting %1 s for the marching troops.</translation>
    </message>
    <message>
        <source>next login time,%1m later!</source>
        <translation>Next login in %1 minutes.</translation>
    </message>
    <message>
        <source>has_no_league_search_but</source>
        <translation>No alliance, and no button to search for one.</translation>
    </message>
    <message>
        <source>has_no_league</source>
        <translation>The account is in no alliance.</translation>
    </message>
    <message>
        <source>slide left top error,restart game</source>
        <translation>The city view could not be moved to its top left corner; restarting the game.</translation>
    </message>
    <message>
        <source>open cover continue task</source>
        <translation>The shield is up; the tasks go on.</translation>
    </message>
    <message>
        <source>ranks num %1</source>
        <translation>Troops: %1</translation>
    </message>
    <message>
        <source>killing activity status is active</source>
        <translation>The kill event is running.</translation>
    </message>
    <message>
        <source>covert is working</source>
        <translation>The shield is active.</translation>
    </message>
    <message>
        <source>accelerate collect is working</source>
        <translation>The gathering boost is active.</translation>
    </message>
    <message>
        <source>has no rank to world collect</source>
        <translation>No troop is free to gather on the world map.</translation>
    </message>
    <message>
        <source>only collect league field when killing activity</source>
        <translation>During the kill event only alliance fields are gathered.</translation>
    </message>
    <message>
        <source>transport target coordinate is invalid</source>
        <translation>The transport target coordinates are invalid.</translation>
    </message>
    <message>
        <source>transport resource under cover</source>
        <translation>Transporting resources under the shield.</translation>
    </message>
    <message>
        <source>move world pos failed</source>
        <translation>Moving to the world position failed.</translation>
    </message>
    <message>
        <source>can not found assit button</source>
        <translation>The help button was not found.</translation>
    </message>
    <message>
        <source>rank is full</source>
        <translation>The troop queue is full.</translation>
    </message>
    <message>
        <source>auto douse fire</source>
        <translation>Putting out the fire.</translation>
    </message>
    <message>
        <source>auto heal wounded soldier</source>
        <translation>Healing the wounded soldiers.</translation>
    </message>
    <message>
        <source>first aid tent is working</source>
        <translation>The first aid tent is busy.</translation>
    </message>
    <message>
        <source>has no enough res to heal</source>
        <translation>Not enough resources to heal.</translation>
    </message>
    <message>
        <source>rank is full </source>
        <translation>The troop queue is full.</translation>
    </message>
    <message>
        <source>auto get daily reward</source>
        <translation>Collecting the daily reward.</translation>
    </message>
    <message>
        <source>can not found lucky turntable button</source>
        <translation>The lucky wheel button was not found.</translation>
    </message>
    <message>
        <source>copper is not enough</source>
        <translation>Not enough copper.</translation>
    </message>
    <message>
        <source>has no free chance to turn</source>
        <translation>No free spin is left.</translation>
    </message>
    <message>
        <source>has no free wish num</source>
        <translation>No free wish is left.</translation>
    </message>
    <message>
        <source>free wish num %1</source>
        <translation>Free wishes: %1</translation>
    </message>
    <message>
        <source>position %1 of %2 is no place in the city, skipped</source>
        <translation>Position %1 of %2 is no place in the city; skipped.</translation>
    </message>
    <message>
        <source>not found upgrade button</source>
        <translation>The upgrade button was not found.</translation>
    </message>
    <message>
        <source>has no condition to upgrade</source>
        <translation>The upgrade conditions are not met.</translation>
    </message>
    <message>
        <source>has no res condition to upgrade</source>
        <translation>Not enough resources to upgrade.</translation>
    </message>
    <message>
        <source>gold worker not allowed</source>
        <translation>Building with the gold hammer is not allowed.</translation>
    </message>
    <message>
        <source>has no gold to use gold worker</source>
        <translation>Not enough gold for the gold hammer.</translation>
    </message>
    <message>
        <source>auto upgrade %1</source>
        <translation>Upgrading %1.</translation>
    </message>
    <message>
        <source>has no condition to league treasure</source>
        <translation>The alliance treasure is not available.</translation>
    </message>
    <message>
        <source>has no valid spell to research</source>
        <translation>No technology can take a donation.</translation>
    </message>
    <message>
        <source>donate cold</source>
        <translation>Donations are cooling down.</translation>
    </message>
    <message>
        <source>res is not enough cold</source>
        <translation>Not enough resources to donate.</translation>
    </message>
    <message>
        <source>not found league help icon</source>
        <translation>The alliance help icon was not found.</translation>
    </message>
    <message>
        <source>tank factory is working</source>
        <translation>The tank factory is busy training.</translation>
    </message>
    <message>
        <source>stables is working</source>
        <translation>The stables are busy training.</translation>
    </message>
    <message>
        <source>troop num more than limit %1</source>
        <translation>The troop count is above the limit of %1.</translation>
    </message>
    <message>
        <source>has no enough res to training</source>
        <translation>Not enough resources to train soldiers.</translation>
    </message>
    <message>
        <source>not open to auto fill workshop</source>
        <translation>Workshop production is off.</translation>
    </message>
    <message>
        <source>workshop has not opened</source>
        <translation>The workshop is not open yet.</translation>
    </message>
    <message>
        <source>workshop is working</source>
        <translation>The workshop is busy.</translation>
    </message>
    <message>
        <source>college is researching</source>
        <translation>The college is researching.</translation>
    </message>
    <message>
        <source>has condition to auto research </source>
        <translation>The research conditions are met; starting the research.</translation>
    </message>
    <message>
        <source>rank %1 time is unreadable,next login %2m later</source>
        <translation>The time of march %1 cannot be read; this account is next played in %2 minutes.</translation>
    </message>
</context>
<context>
    <name>Nox_2_5</name>
    <message>
        <source>modify_engine_settings</source>
        <translation>Changing the emulator settings; the emulator closes.</translation>
    </message>
</context>
<context>
    <name>Nox_3_1</name>
    <message>
        <source>start_emulator</source>
        <translation>Starting the emulator.</translation>
    </message>
    <message>
        <source>start_emulator_failed_then_try_again</source>
        <translation>The emulator did not start; trying again.</translation>
    </message>
    <message>
        <source>modify_engine_settings</source>
        <translation>Changing the emulator settings; the emulator closes.</translation>
    </message>
    <message>
        <source>now_resolution_is_%1*%2__please_modify_to_%3*%4_and_restart_me</source>
        <translation>The resolution is %1*%2; please change it to %3*%4 and restart the program.</translation>
    </message>
</context>
<context>
    <name>QCopyer</name>
    <message>
        <source>start create mirror,please wait patiently</source>
        <translation>Creating the mirrors; please wait and do not force the program to close.</translation>
    </message>
    <message>
        <source>exist mirror %1,skip create</source>
        <translation>Mirror %1 exists already; skipped.</translation>
    </message>
    <message>
        <source>delete old data %1</source>
        <translation>Deleting the old data %1.</translation>
    </message>
    <message>
        <source>creating mirror %1,force stop will occur error!</source>
        <translation>Creating mirror %1; do not force the program to close, or the mirror is broken!</translation>
    </message>
    <message>
        <source>mirror %1 created!</source>
        <translation>Mirror %1 created!</translation>
    </message>
    <message>
        <source>creating mirror %1 failed: %2</source>
        <translation>Creating mirror %1 failed: %2</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>stopped</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>processing</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>working</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>prestop</source>
        <translation>Stopping</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>auto_detect</source>
        <translation>Auto-detect</translation>
    </message>
    <message>
        <source>link_engine</source>
        <translation>Linked emulator</translation>
    </message>
    <message>
        <source>unhook</source>
        <translation>None</translation>
    </message>
    <message>
        <source>%1d %2:%3:%4</source>
        <translation>%1d %2:%3:%4</translation>
    </message>
    <message>
        <source>waited %1 seconds</source>
        <translation>Waited %1 seconds.</translation>
    </message>
    <message>
        <source>error recognize rank num,please contact admin to reslove,set default 5/5</source>
        <translation>The troop count could not be read; please contact the administrator. 5/5 is assumed.</translation>
    </message>
    <message>
        <source>city has no soldier</source>
        <translation>There are no soldiers in the city.</translation>
    </message>
    <message>
        <source>city has no wounded soldier</source>
        <translation>There are no wounded soldiers in the city.</translation>
    </message>
    <message>
        <source>league field is working</source>
        <translation>The alliance field is already being gathered.</translation>
    </message>
    <message>
        <source>not found league field icon</source>
        <translation>The alliance field icon was not found.</translation>
    </message>
    <message>
        <source>not found active league field</source>
        <translation>No alliance field can be gathered.</translation>
    </message>
    <message>
        <source>league field is unable</source>
        <translation>The alliance field cannot be gathered.</translation>
    </message>
    <message>
        <source>has no soldier to release</source>
        <translation>There are no soldiers to send out.</translation>
    </message>
    <message>
        <source>An instance of this application has been run!</source>
        <translation>The program is already running!</translation>
    </message>
    <message>
        <source>Only one instance can be run at a time!</source>
        <translation>Only one copy of the program can run at a time!</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read (%2). It was kept as %3, and the program starts with default settings.</source>
        <translation>The settings file %1 could not be read (%2). It was kept as %3, and the program starts with default settings.</translation>
    </message>
    <message>
        <source>The settings file %1 holds the key &quot;%2&quot;, which a save would make unreadable. It was kept as %3, and the program starts with default settings.</source>
        <translation>The settings file %1 holds the key &quot;%2&quot;, which a save would make unreadable. It was kept as %3, and the program starts with default settings.</translation>
    </message>
    <message>
        <source>The registry store %1, which records the simulated emulators&apos; installations (their folders, versions and data disks), could not be read (%2). It was kept as %3, and the store was written anew from the emulators of this start; the settings are not touched.</source>
        <translation>The registry store %1, which records the simulated emulators&apos; installations (their folders, versions and data disks), could not be read (%2). It was kept as %3, and the store was written anew from the emulators of this start; the settings are not touched.</translation>
    </message>
    <message>
        <source>The registry store %1, which records the simulated emulators&apos; installations (their folders, versions and data disks), holds the key &quot;%2&quot;, which a save would make unreadable. It was kept as %3, and the store was written anew from the emulators of this start; the settings are not touched.</source>
        <translation>The registry store %1, which records the simulated emulators&apos; installations (their folders, versions and data disks), holds the key &quot;%2&quot;, which a save would make unreadable. It was kept as %3, and the store was written anew from the emulators of this start; the settings are not touched.</translation>
    </message>
    <message>
        <source>The last changes to the settings could not be saved in %1 when the program ended the last time, and are lost. Check the settings changed last.</source>
        <translation>The last changes to the settings could not be saved in %1 when the program ended the last time, and are lost. Check the settings changed last.</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read (%2). It was kept as %3, and the settings file begins anew with default settings.</source>
        <translation>The settings file %1 could not be read (%2). It was kept as %3, and the settings file begins anew with default settings.</translation>
    </message>
    <message>
        <source>The settings file %1 holds the key &quot;%2&quot;, which a save would make unreadable. It was kept as %3, and the settings file begins anew with default settings.</source>
        <translation>The settings file %1 holds the key &quot;%2&quot;, which a save would make unreadable. It was kept as %3, and the settings file begins anew with default settings.</translation>
    </message>
</context>
<context>
    <name>TaskSettings</name>
    <message>
        <source>setting %1 is unusable, default %2 used</source>
        <translation>The setting %1 is unusable; the default %2 is used.</translation>
    </message>
    <message>
        <source>setting %1 is %2, beyond 0 to %3: its task left out</source>
        <translation>The setting %1 is %2, outside 0 to %3; its task is skipped.</translation>
    </message>
</context>
<context>
    <name>TianTian_35</name>
    <message>
        <source>connect_emulator_failed</source>
        <translation>Connecting to the emulator failed.</translation>
    </message>
    <message>
        <source>start_emulator</source>
        <translation>Starting the emulator.</translation>
    </message>
    <message>
        <source>start_emulator_failed_then_try_again</source>
        <translation>The emulator did not start; trying again.</translation>
    </message>
    <message>
        <source>modify_engine_settings</source>
        <translation>Changing the emulator settings; the emulator closes.</translation>
    </message>
    <message>
        <source>now_resolution_is_%1*%2__please_modify_to_%3*%4_and_restart_me</source>
        <translation>The resolution is %1*%2; please change it to %3*%4 and restart the program.</translation>
    </message>
</context>
<context>
    <name>UpdateHandOff</name>
    <message>
        <source>the update gives no size or checksum</source>
        <translation>The update gives no size or checksum.</translation>
    </message>
    <message>
        <source>the download cannot be read: %1</source>
        <translation>The download cannot be read: %1</translation>
    </message>
    <message>
        <source>the download has %1 bytes, the update %2</source>
        <translation>The download has %1 bytes, the update %2.</translation>
    </message>
    <message>
        <source>the download does not have the checksum of the update</source>
        <translation>The download does not have the checksum of the update.</translation>
    </message>
    <message>
        <source>the program folder %1 cannot take the new build</source>
        <translation>The program folder %1 cannot take the new version.</translation>
    </message>
    <message>
        <source>the update script cannot be written to %1</source>
        <translation>The update script cannot be written to %1.</translation>
    </message>
    <message>
        <source>the update script cannot be started</source>
        <translation>The update script cannot be started.</translation>
    </message>
</context>
<context>
    <name>Workstation</name>
    <message>
        <source>try_to_link_emulator</source>
        <translation>Trying to link to the emulator.</translation>
    </message>
    <message>
        <source>please_start_one_emulator</source>
        <translation>Please start an emulator first.</translation>
    </message>
    <message>
        <source>emulator_dont_exists</source>
        <translation>The detected emulator is not installed.</translation>
    </message>
    <message>
        <source>linked_emulator_dont_exists</source>
        <translation>The chosen emulator is not installed.</translation>
    </message>
    <message>
        <source>emulator_dulipcate_linked</source>
        <translation>Another box already uses this emulator.</translation>
    </message>
    <message>
        <source>auto_start_emulator_failed</source>
        <translation>Starting the emulator failed.</translation>
    </message>
    <message>
        <source>emulator %1</source>
        <translation>Emulator %1</translation>
    </message>
    <message>
        <source>zeq_game_version_select_error</source>
        <translation>The chosen game version is not installed in the emulator.</translation>
    </message>
    <message>
        <source>auto_fix_emulator_resolution_failed</source>
        <translation>Fixing the emulator resolution failed.</translation>
    </message>
</context>
<context>
    <name>XMessageBox</name>
    <message>
        <source>Info</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>test</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>确定要删除吗?</source>
        <translation>Delete it?</translation>
    </message>
</context>
<context>
    <name>ewanLoginHookAction</name>
    <message>
        <source>%1|%2 acct and password are invalid,set the acct invalid!change next acct</source>
        <translation>The name or password of %1|%2 is wrong; the account is marked invalid. Switching to the next account.</translation>
    </message>
    <message>
        <source>acct %1 is not logged in by the ewan login form it remembers,change next acct</source>
        <translation>The ewan login form does not log in account %1 with what it remembers; moving on to the next account.</translation>
    </message>
    <message>
        <source>%1 did not come into its city after the ewan login,restart the game and login again</source>
        <translation>Account %1 did not reach its city after the ewan login; restarting the game to log in again.</translation>
    </message>
</context>
<context>
    <name>sinaLoginHookAction</name>
    <message>
        <source>%1|%2 acct and password are invalid,set the acct invalid!change next acct</source>
        <translation>The name or password of %1|%2 is wrong; the account is marked invalid. Switching to the next account.</translation>
    </message>
    <message>
        <source>verify code change next acct</source>
        <translation>A verification code is asked for; switching to the next account.</translation>
    </message>
    <message>
        <source>change acct success %1|%2</source>
        <translation>Switched to the account %1|%2.</translation>
    </message>
</context>
</TS>
