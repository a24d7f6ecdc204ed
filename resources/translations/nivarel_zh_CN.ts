<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>Latest installer directory %1 not exists</source>
        <translation>最新安装包目录 %1 不存在</translation>
    </message>
    <message>
        <source>No installers found in %1</source>
        <translation>在 %1 中未找到安装包</translation>
    </message>
    <message>
        <source>Failed to remove existing latest installer %1</source>
        <translation>无法删除现有的最新安装包 %1</translation>
    </message>
    <message>
        <source>Failed to copy latest installer from %1 to %2</source>
        <translation>无法将最新安装包从 %1 复制到 %2</translation>
    </message>
    <message>
        <source>Lesk installer directory %1 not found</source>
        <translation>未找到 Lesk 安装包目录 %1</translation>
    </message>
    <message>
        <source>Tovu installer directory %1 not found</source>
        <translation>未找到 Tovu 安装包目录 %1</translation>
    </message>
    <message>
        <source>The lesk version %1 is invalid</source>
        <translation>Lesk 版本 %1 无效</translation>
    </message>
    <message>
        <source>The tovu version %1 is invalid</source>
        <translation>Tovu 版本 %1 无效</translation>
    </message>
    <message>
        <source>No valid latest lesk installer found</source>
        <translation>未找到有效的最新 Lesk 安装包</translation>
    </message>
    <message>
        <source>No valid latest tovu installer found</source>
        <translation>未找到有效的最新 Tovu 安装包</translation>
    </message>
    <message>
        <source>Folder %1 already exists, do you want to replace it?</source>
        <translation>文件夹 %1 已存在，是否替换？</translation>
    </message>
    <message>
        <source>File %1 already exists, do you want to overwrite it?</source>
        <translation>文件 %1 已存在，是否覆盖？</translation>
    </message>
    <message>
        <source>Confirm Overwrite</source>
        <translation>确认覆盖</translation>
    </message>
    <message>
        <source>Removal Error</source>
        <translation>删除错误</translation>
    </message>
    <message>
        <source>Failed to remove %1</source>
        <translation>无法删除 %1</translation>
    </message>
    <message>
        <source>Create Directory Error</source>
        <translation>创建目录错误</translation>
    </message>
    <message>
        <source>Failed to create directory %1</source>
        <translation>无法创建目录 %1</translation>
    </message>
    <message>
        <source>Copy Error</source>
        <translation>复制错误</translation>
    </message>
    <message>
        <source>Failed to copy %1 to %2</source>
        <translation>无法将 %1 复制到 %2</translation>
    </message>
    <message>
        <source>Remove Invalid Project</source>
        <translation>移除无效项目</translation>
    </message>
    <message>
        <source>%1 is invalid project, do you want to remove it from the recent list?</source>
        <translation>%1 是无效项目，是否将其从最近项目列表中移除？</translation>
    </message>
    <message>
        <source>Remove History Error</source>
        <translation>移除历史记录错误</translation>
    </message>
    <message>
        <source>Failed to remove history for project %1</source>
        <translation>无法移除项目 %1 的历史记录</translation>
    </message>
    <message>
        <source>Language Switch</source>
        <translation>切换语言</translation>
    </message>
    <message>
        <source>The language will be changed to %1.

The application will restart for the change to take effect.

Do you want to continue?</source>
        <translation>界面语言将切换为 %1。

应用程序将重新启动以使更改生效。

是否继续？</translation>
    </message>
    <message>
        <source>Restart Failed</source>
        <translation>重新启动失败</translation>
    </message>
    <message>
        <source>Failed to restart the application automatically.
Please restart the application manually for the language change to take effect.</source>
        <translation>无法自动重新启动应用程序。
请手动重新启动应用程序以使语言更改生效。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Failed to open browser, you can directly browse:
%1</source>
        <translation>无法打开浏览器，您可以直接访问：
%1</translation>
    </message>
</context>
</TS>
