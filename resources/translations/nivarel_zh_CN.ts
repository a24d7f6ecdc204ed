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
    <message>
        <source>Failed to open the documentation, you can read the file directly:
%1</source>
        <translation>无法打开文档，您可以直接阅读该文件：
%1</translation>
    </message>
    <message>
        <source>The documentation file is missing:
%1</source>
        <translation>文档文件缺失：
%1</translation>
    </message>
    <message>
        <source>%1 Location Initialize Failed</source>
        <translation>%1 位置初始化失败</translation>
    </message>
    <message>
        <source>%1 Translations Initialize Failed</source>
        <translation>%1 翻译初始化失败</translation>
    </message>
    <message>
        <source>%1 Backend Initialize Failed</source>
        <translation>%1 后端初始化失败</translation>
    </message>
    <message>
        <source>%1 Start-up Warning</source>
        <translation>%1 启动警告</translation>
    </message>
    <message>
        <source>Your preferences in %1 could not be read. The default preferences are used and changes may not be saved.</source>
        <translation>无法读取 %1 中的偏好设置。将使用默认设置，更改可能无法保存。</translation>
    </message>
    <message>
        <source>Your preferences in %1 could not be read. The file was moved to %2 and the default preferences are used.</source>
        <translation>无法读取 %1 中的偏好设置。该文件已移至 %2，将使用默认设置。</translation>
    </message>
    <message>
        <source>The Chinese translation %1 could not be loaded. %2 starts in English and keeps English as its language.</source>
        <translation>无法加载中文翻译 %1。%2 将以英文启动，并将英文保存为界面语言。</translation>
    </message>
    <message>
        <source>The recent projects list %1 could not be read. New projects are not remembered in this run.</source>
        <translation>无法读取最近项目列表 %1。本次运行中的新项目不会被记录。</translation>
    </message>
    <message>
        <source>The recent projects list %1 could not be read. The file was moved to %2 and the list starts empty.</source>
        <translation>无法读取最近项目列表 %1。该文件已移至 %2，列表将从空白开始。</translation>
    </message>
    <message>
        <source>Creating this project replaces:
%1

They are deleted when the new project&apos;s run starts. Do you want to replace them?</source>
        <translation>新建此项目将替换：
%1

它们会在新项目开始运行时被删除。是否替换？</translation>
    </message>
    <message>
        <source>%1 is not an element symbol</source>
        <translation>%1 不是元素符号</translation>
    </message>
    <message>
        <source>%1 are not element symbols</source>
        <translation>%1 不是元素符号</translation>
    </message>
    <message>
        <source>Create New Project</source>
        <translation>新建项目</translation>
    </message>
    <message>
        <source>Nivarel Files(*.nvk)</source>
        <translation>Nivarel 文件(*.nvk)</translation>
    </message>
    <message>
        <source>Invalid Project File</source>
        <translation>无效的项目文件</translation>
    </message>
    <message>
        <source>A project file name must end with .nvk: %1</source>
        <translation>项目文件名必须以 .nvk 结尾：%1</translation>
    </message>
    <message>
        <source>Save History Error</source>
        <translation>保存历史记录错误</translation>
    </message>
    <message>
        <source>Failed to insert history for project %1</source>
        <translation>无法为项目 %1 添加历史记录</translation>
    </message>
    <message>
        <source>%1: %2 %3

</source>
        <translation>%1：%2 %3

</translation>
    </message>
    <message>
        <source>Made by the Nivarel developers for the reactive MD community.

</source>
        <translation>由 Nivarel 开发者为反应分子动力学社区打造。

</translation>
    </message>
    <message>
        <source>%1 Home page: %2

</source>
        <translation>%1 主页：%2

</translation>
    </message>
    <message>
        <source>Version : %1
</source>
        <translation>版本    : %1
</translation>
    </message>
    <message>
        <source>Datetime: %1
</source>
        <translation>日期    : %1
</translation>
    </message>
    <message>
        <source>System  : %1
</source>
        <translation>系统    : %1
</translation>
    </message>
    <message>
        <source>Build   : %1
</source>
        <translation>构建    : %1
</translation>
    </message>
    <message>
        <source>Revision: %1</source>
        <translation>修订    : %1</translation>
    </message>
</context>
<context>
    <name>gui::internal::TableUtils</name>
    <message>
        <source>Export Error</source>
        <translation>导出错误</translation>
    </message>
    <message>
        <source>Invalid table model</source>
        <translation>无效的表格模型</translation>
    </message>
    <message>
        <source>Invalid table</source>
        <translation>无效的表格</translation>
    </message>
    <message>
        <source>Open File Error</source>
        <translation>打开文件错误</translation>
    </message>
    <message>
        <source>File Save Error</source>
        <translation>文件保存错误</translation>
    </message>
    <message>
        <source>Failed to write to file %1</source>
        <translation>无法写入文件 %1</translation>
    </message>
    <message>
        <source>Congratulation</source>
        <translation>恭喜</translation>
    </message>
    <message>
        <source>Export succeed</source>
        <translation>导出成功</translation>
    </message>
    <message>
        <source>Column %1</source>
        <translation>第 %1 列</translation>
    </message>
</context>
<context>
    <name>gui::internal::TableWidget</name>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>The selection holds %1 cells, too many to copy. Export the table as a CSV file instead.</source>
        <translation>所选区域包含 %1 个单元格，数量过多无法复制。请改为将表格导出为 CSV 文件。</translation>
    </message>
    <message>
        <source>The selection spans %1 rows and %2 columns, too far apart to copy. Export the table as a CSV file instead.</source>
        <translation>所选区域跨越 %1 行、%2 列，范围过大无法复制。请改为将表格导出为 CSV 文件。</translation>
    </message>
    <message>
        <source>Save File %1</source>
        <translation>保存文件 %1</translation>
    </message>
    <message>
        <source>CSV Files (*.csv);;All Files (*)</source>
        <translation>CSV 文件 (*.csv);;所有文件 (*)</translation>
    </message>
</context>
<context>
    <name>gui::internal::SearchableLineEdit</name>
    <message>
        <source>searching</source>
        <translation>搜索</translation>
    </message>
</context>
<context>
    <name>gui::internal::PlottableTableWidget</name>
    <message>
        <source>Plot</source>
        <translation>绘图</translation>
    </message>
    <message>
        <source>Plot %1 lines? A plot shows about %2 lines legibly.</source>
        <translation>绘制 %1 条曲线？一张图大约只能清晰显示 %2 条曲线。</translation>
    </message>
    <message>
        <source>The selection holds %1 columns, too many to plot at once. Select at most %2 columns.</source>
        <translation>所选区域包含 %1 列，数量过多无法一次绘制。请最多选择 %2 列。</translation>
    </message>
</context>
<context>
    <name>gui::internal::PlotWidget</name>
    <message>
        <source>Reset View</source>
        <translation>重置视图</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>设置...</translation>
    </message>
    <message>
        <source>Save as Image...</source>
        <translation>另存为图片...</translation>
    </message>
    <message>
        <source>Timestep</source>
        <translation>时间步</translation>
    </message>
    <message>
        <source>Molecules Number</source>
        <translation>分子数</translation>
    </message>
    <message>
        <source>Timesteps</source>
        <translation>时间步</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>数量</translation>
    </message>
    <message>
        <source>Mass</source>
        <translation>质量</translation>
    </message>
</context>
<context>
    <name>gui::internal::HeaderView</name>
    <message>
        <source>Plot</source>
        <translation>绘图</translation>
    </message>
</context>
<context>
    <name>gui::internal::PlotImageOptionsDialog</name>
    <message>
        <source>Plot Settings</source>
        <translation>绘图设置</translation>
    </message>
    <message>
        <source>Apply to Plot</source>
        <translation>应用到绘图</translation>
    </message>
    <message>
        <source>Export Image Options</source>
        <translation>导出图片选项</translation>
    </message>
    <message>
        <source>Apply to Preview</source>
        <translation>应用到预览</translation>
    </message>
    <message>
        <source>Select Background Color</source>
        <translation>选择背景颜色</translation>
    </message>
    <message>
        <source>Select Line Color</source>
        <translation>选择线条颜色</translation>
    </message>
    <message>
        <source>Select Grid Color</source>
        <translation>选择网格颜色</translation>
    </message>
    <message>
        <source>Select Reference Line Color</source>
        <translation>选择参考线颜色</translation>
    </message>
    <message>
        <source>Select Text Color</source>
        <translation>选择文字颜色</translation>
    </message>
    <message>
        <source>Line %1</source>
        <translation>线条 %1</translation>
    </message>
    <message>
        <source>No lines available</source>
        <translation>没有可用的线条</translation>
    </message>
    <message>
        <source>No line data in the current plot</source>
        <translation>当前绘图中没有线条数据</translation>
    </message>
    <message>
        <source>Check to configure (single choice), currently editing: %1</source>
        <translation>勾选以配置（单选），当前编辑：%1</translation>
    </message>
    <message>
        <source>Settings mode requires exactly one checked line, the checked line is the current edit target</source>
        <translation>设置模式需要且仅需勾选一条线条，勾选的线条即为当前编辑对象</translation>
    </message>
    <message>
        <source>Check to export (multi choice), currently editing: %1</source>
        <translation>勾选以导出（多选），当前编辑：%1</translation>
    </message>
    <message>
        <source>Export mode allows multiple checked lines: checked lines are exported; selected row is the edit target</source>
        <translation>导出模式允许勾选多条线条：勾选的线条将被导出；选中的行为编辑对象</translation>
    </message>
    <message>
        <source>Select Export Path</source>
        <translation>选择导出路径</translation>
    </message>
    <message>
        <source>PNG Files (*.png);;JPG Files (*.jpg);;BMP Files (*.bmp);;PDF Files (*.pdf)</source>
        <translation>PNG 文件 (*.png);;JPG 文件 (*.jpg);;BMP 文件 (*.bmp);;PDF 文件 (*.pdf)</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>保存图片</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 已存在。
是否替换？</translation>
    </message>
    <message>
        <source>Congratulation</source>
        <translation>恭喜</translation>
    </message>
    <message>
        <source>Export succeed</source>
        <translation>导出成功</translation>
    </message>
    <message>
        <source>Save Image Failed</source>
        <translation>保存图片失败</translation>
    </message>
    <message>
        <source>Save image to %1 failed</source>
        <translation>保存图片到 %1 失败</translation>
    </message>
</context>
<context>
    <name>SaveImageWidget</name>
    <message>
        <source>Export Image Options</source>
        <translation>导出图片选项</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Basic Settings</source>
        <translation>基本设置</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>质量</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message>
        <source>DPM</source>
        <translation>DPM</translation>
    </message>
    <message>
        <source>DPCM</source>
        <translation>DPCM</translation>
    </message>
    <message>
        <source>Cosmetic</source>
        <translation>修饰笔</translation>
    </message>
    <message>
        <source>Allow (Just for PDF)</source>
        <translation>允许（仅用于 PDF）</translation>
    </message>
    <message>
        <source>File Path</source>
        <translation>文件路径</translation>
    </message>
    <message>
        <source>Export path (optional)</source>
        <translation>导出路径（可选）</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>外观</translation>
    </message>
    <message>
        <source>Line Settings</source>
        <translation>线条设置</translation>
    </message>
    <message>
        <source>Lines (Check to export):</source>
        <translation>线条（勾选以导出）：</translation>
    </message>
    <message>
        <source>Select which line to configure, uncheck to hide from export.</source>
        <translation>选择要配置的线条，取消勾选则不导出。</translation>
    </message>
    <message>
        <source>Line Color</source>
        <translation>线条颜色</translation>
    </message>
    <message>
        <source>Choose Color</source>
        <translation>选择颜色</translation>
    </message>
    <message>
        <source>Line Width</source>
        <translation>线条宽度</translation>
    </message>
    <message>
        <source>Line Style</source>
        <translation>线条样式</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>实线</translation>
    </message>
    <message>
        <source>Dash</source>
        <translation>虚线</translation>
    </message>
    <message>
        <source>Dot</source>
        <translation>点线</translation>
    </message>
    <message>
        <source>Dash Dot</source>
        <translation>点划线</translation>
    </message>
    <message>
        <source>Dash Dot Dot</source>
        <translation>双点划线</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>Anti-Aliasing</source>
        <translation>抗锯齿</translation>
    </message>
    <message>
        <source>Transparent Background</source>
        <translation>透明背景</translation>
    </message>
    <message>
        <source>Grid Lines</source>
        <translation>网格线</translation>
    </message>
    <message>
        <source>Grid Options</source>
        <translation>网格选项</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>显示网格</translation>
    </message>
    <message>
        <source>Show Sub Grid</source>
        <translation>显示子网格</translation>
    </message>
    <message>
        <source>Grid Color</source>
        <translation>网格颜色</translation>
    </message>
    <message>
        <source>Grid Line Style</source>
        <translation>网格线样式</translation>
    </message>
    <message>
        <source>Reference Lines</source>
        <translation>参考线</translation>
    </message>
    <message>
        <source>Add Horizontal Lines</source>
        <translation>添加水平线</translation>
    </message>
    <message>
        <source>Y Positions (comma-separated)</source>
        <translation>Y 位置（逗号分隔）</translation>
    </message>
    <message>
        <source>e.g., 0, 0.5, 1.0</source>
        <translation>例如：0, 0.5, 1.0</translation>
    </message>
    <message>
        <source>Add Vertical Lines</source>
        <translation>添加垂直线</translation>
    </message>
    <message>
        <source>X Positions (comma-separated)</source>
        <translation>X 位置（逗号分隔）</translation>
    </message>
    <message>
        <source>e.g., 0, 5, 10</source>
        <translation>例如：0, 5, 10</translation>
    </message>
    <message>
        <source>Reference Line Color</source>
        <translation>参考线颜色</translation>
    </message>
    <message>
        <source>Text Labels</source>
        <translation>文字标签</translation>
    </message>
    <message>
        <source>Font Family</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>Axis Label Font Size</source>
        <translation>坐标轴标签字号</translation>
    </message>
    <message>
        <source>Tick Label Font Size</source>
        <translation>刻度标签字号</translation>
    </message>
    <message>
        <source>Text Color</source>
        <translation>文字颜色</translation>
    </message>
    <message>
        <source>Bold Font</source>
        <translation>粗体</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Margins (pixels)</source>
        <translation>边距（像素）</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>上</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>下</translation>
    </message>
    <message>
        <source>Show Legend</source>
        <translation>显示图例</translation>
    </message>
    <message>
        <source>Show Axes</source>
        <translation>显示坐标轴</translation>
    </message>
    <message>
        <source>Show Tick Labels</source>
        <translation>显示刻度标签</translation>
    </message>
    <message>
        <source>Apply settings to preview</source>
        <translation>将设置应用到预览</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
</context>
<context>
    <name>CustomizedStatisticsTableWidget</name>
    <message>
        <source>CustomizedStatisticsTableWidget</source>
        <translation>自定义统计表</translation>
    </message>
    <message>
        <source>Timesteps</source>
        <translation>时间步</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>起始</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>终止</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>步长</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>统计</translation>
    </message>
    <message>
        <source>Contains text</source>
        <translation>包含文本</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
</context>
<context>
    <name>gui::internal::CustomizedStatisticsTableWidget</name>
    <message>
        <source>Reaction</source>
        <translation>反应</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>数量</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>无结果</translation>
    </message>
    <message>
        <source>No %1 found in the table!</source>
        <translation>表格中未找到 %1！</translation>
    </message>
    <message>
        <source>Search Complete</source>
        <translation>搜索完成</translation>
    </message>
    <message>
        <source>Reached end of results, press Find again to restart.</source>
        <translation>已到达结果末尾，再次点击查找将重新开始。</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>No data to save!</source>
        <translation>没有可保存的数据！</translation>
    </message>
    <message>
        <source>Save Statistics Table</source>
        <translation>保存统计表</translation>
    </message>
    <message>
        <source>CSV Files (*.csv);;All Files (*)</source>
        <translation>CSV 文件 (*.csv);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Timesteps</source>
        <translation>时间步</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>打印预览</translation>
    </message>
    <message>
        <source>Statistics Table</source>
        <translation>统计表</translation>
    </message>
    <message>
        <source>Column %1</source>
        <translation>第 %1 列</translation>
    </message>
</context>
<context>
    <name>gui::internal::AtomsTableWidget</name>
    <message>
        <source>Id</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Symbol</source>
        <translation>元素符号</translation>
    </message>
    <message>
        <source>Mass</source>
        <translation>质量</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Update Atom Id</source>
        <translation>修改原子编号</translation>
    </message>
    <message>
        <source>Enter new atom id</source>
        <translation>输入新的原子编号</translation>
    </message>
    <message>
        <source>Invalid Atom ID</source>
        <translation>无效的原子编号</translation>
    </message>
    <message>
        <source>The text %1 is not a valid atom ID, no changes will be made.</source>
        <translation>文本 %1 不是有效的原子编号，不做任何更改。</translation>
    </message>
    <message>
        <source>Conflicted Atom ID</source>
        <translation>原子编号冲突</translation>
    </message>
    <message>
        <source>The atom ID %1 already exists, no changes will be made.</source>
        <translation>原子编号 %1 已存在，不做任何更改。</translation>
    </message>
</context>
<context>
    <name>ConfirmDataContextWidget</name>
    <message>
        <source>Confirm Atom Data</source>
        <translation>确认原子数据</translation>
    </message>
    <message>
        <source>The following atoms have been detected, please adjust the relevant information:</source>
        <translation>检测到以下原子，请调整相关信息：</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>展开</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>合并</translation>
    </message>
</context>
<context>
    <name>gui::internal::ConfirmDataContextWidget</name>
    <message>
        <source>Confirm Merge of Multiple Atoms</source>
        <translation>确认合并多个原子</translation>
    </message>
    <message>
        <source>The selected atoms have different atomic masses (%1). Do you want to proceed with merging them?</source>
        <translation>所选原子的原子质量不同（%1）。是否继续合并？</translation>
    </message>
    <message>
        <source>Invalid Atom Mass</source>
        <translation>无效的原子质量</translation>
    </message>
    <message>
        <source>The mass &quot;%1&quot; of atom %2 is not a number above 0.</source>
        <translation>原子 %2 的质量“%1”不是大于 0 的数。</translation>
    </message>
    <message>
        <source>LAMMPS numbers atom types from 1 without gaps, so OK renumbers them: %1.</source>
        <translation>LAMMPS 要求原子类型从 1 开始连续编号，因此确定后将重新编号：%1。</translation>
    </message>
    <message>
        <source>%1 becomes %2</source>
        <translation>%1 变为 %2</translation>
    </message>
</context>
<context>
    <name>gui::internal::ExtractParamQeqFilePanel</name>
    <message>
        <source>Selected ForceFiled File</source>
        <translation>选择力场文件</translation>
    </message>
    <message>
        <source>ForceFiled Files(ffield.reax* field.reaxc*);;All Files(*)</source>
        <translation>力场文件(ffield.reax* field.reaxc*);;所有文件(*)</translation>
    </message>
    <message>
        <source>Save ParamQeq File</source>
        <translation>保存 ParamQeq 文件</translation>
    </message>
    <message>
        <source>ParamsQEQ Files(*params.qeq);;All Files(*)</source>
        <translation>ParamsQEQ 文件(*params.qeq);;所有文件(*)</translation>
    </message>
    <message>
        <source>File Existed</source>
        <translation>文件已存在</translation>
    </message>
    <message>
        <source>The file %1 exists, continue to rewrite?</source>
        <translation>文件 %1 已存在，是否继续覆盖？</translation>
    </message>
    <message>
        <source>Write ParamQeq File Error</source>
        <translation>写入 ParamQeq 文件出错</translation>
    </message>
    <message>
        <source>Failed to write ParamQeq to %1</source>
        <translation>无法将 ParamQeq 写入 %1</translation>
    </message>
</context>
<context>
    <name>ExtractParamQeqFileWidget</name>
    <message>
        <source>Extract ParamQeq File</source>
        <translation>提取 ParamQeq 文件</translation>
    </message>
    <message>
        <source>ForceField File</source>
        <translation>力场文件</translation>
    </message>
    <message>
        <source>Select ReaxFF force field file (text format)</source>
        <translation>选择 ReaxFF 力场文件（文本格式）</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>ParamQeq File</source>
        <translation>ParamQeq 文件</translation>
    </message>
    <message>
        <source>Select output path for ParamQeq file (LAMMPS format)</source>
        <translation>选择 ParamQeq 文件的输出路径（LAMMPS 格式）</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>提取</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>gui::internal::GenerateDataFilePanel</name>
    <message>
        <source>Selected Car/Mdf File</source>
        <translation>选择 Car/Mdf 文件</translation>
    </message>
    <message>
        <source>Car/Mdf Files(*.car *.mdf)</source>
        <translation>Car/Mdf 文件(*.car *.mdf)</translation>
    </message>
    <message>
        <source>File Not Found</source>
        <translation>文件未找到</translation>
    </message>
    <message>
        <source>File %1 not found</source>
        <translation>未找到文件 %1</translation>
    </message>
    <message>
        <source>Save Data File</source>
        <translation>保存数据文件</translation>
    </message>
    <message>
        <source>Data Files(*.data);;All Files(*)</source>
        <translation>数据文件(*.data);;所有文件(*)</translation>
    </message>
    <message>
        <source>No force field file found. Copy a .frc file into %1 and open this panel again.</source>
        <translation>未找到力场文件。请将 .frc 文件复制到 %1，然后重新打开此面板。</translation>
    </message>
    <message>
        <source>Invalid Shift</source>
        <translation>无效的平移量</translation>
    </message>
    <message>
        <source>Shift %1 is not three numbers</source>
        <translation>平移量 %1 不是三个数</translation>
    </message>
    <message>
        <source>Generate Data File Initialization Failed</source>
        <translation>生成数据文件初始化失败</translation>
    </message>
    <message>
        <source>Initialization failed: %1</source>
        <translation>初始化失败：%1</translation>
    </message>
    <message>
        <source>Write Data File Error</source>
        <translation>写入数据文件出错</translation>
    </message>
    <message>
        <source>Write data to %1 failed</source>
        <translation>写入数据到 %1 失败</translation>
    </message>
    <message>
        <source>Generating Data</source>
        <translation>正在生成数据</translation>
    </message>
    <message>
        <source>Data generating, please wait</source>
        <translation>正在生成数据，请稍候</translation>
    </message>
    <message>
        <source>Formatting</source>
        <translation>正在格式化</translation>
    </message>
    <message>
        <source>Formatting, please wait</source>
        <translation>正在格式化，请稍候</translation>
    </message>
    <message>
        <source>Save Data File Error</source>
        <translation>保存数据文件出错</translation>
    </message>
    <message>
        <source>Output file path is empty</source>
        <translation>输出文件路径为空</translation>
    </message>
    <message>
        <source>Save Changes</source>
        <translation>保存更改</translation>
    </message>
    <message>
        <source>Formatted data differs from file %1. Save and overwrite before exit?</source>
        <translation>格式化数据与文件 %1 不同。退出前是否保存并覆盖？</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>…… 另有 %1 项</translation>
    </message>
    <message>
        <source>Missing Force Field Terms</source>
        <translation>缺少力场项</translation>
    </message>
    <message>
        <source>The force field %1 lacks %2 of the terms this structure needs. As errors are ignored, the data file was still written, with zero parameters for them:</source>
        <translation>力场 %1 缺少此结构所需的 %2 项。由于忽略了错误，数据文件仍已写出，这些项的参数均为零：</translation>
    </message>
    <message>
        <source>A simulation with this file runs without these terms. Add them to the force field, or uncheck -ignore to stop at the first missing term.</source>
        <translation>用此文件进行的模拟将不含这些项。请将它们补入力场，或取消勾选 -ignore，使转换在第一个缺失项处停止。</translation>
    </message>
</context>
<context>
    <name>GenerateDataFileWidget</name>
    <message>
        <source>Generate Data File</source>
        <translation>生成数据文件</translation>
    </message>
    <message>
        <source>Car/Mdf File</source>
        <translation>Car/Mdf 文件</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Data File</source>
        <translation>数据文件</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>类别</translation>
    </message>
    <message>
        <source>ForceField</source>
        <translation>力场</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>平移</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>可选</translation>
    </message>
    <message>
        <source>Enabling this option ignores struct2data force field file processing errors</source>
        <translation>启用此选项将忽略 struct2data 处理力场文件时的错误</translation>
    </message>
    <message>
        <source>USAGE: struct2data #Car/Mdf_File -class #Class -frc FRC_FILE(#ForceFiled) --shift #Shift -ignore
 -- Car/Mdf File: The base name of the *.car and *.mdf files from material studio(cvff forcd field assigned).
 -- Data File: The formatted data file to run simulation with lammps.
 -- Class: The class of forcefield,(I: cvff/clayff; II: cffx/compass; O: opls-aa).
 -- ForceField: Specifies name of the forcefield file(e.g., cvff).
 -- Shift: Shift the entire system (box and coordinates) by a vector.
 -- ignore: Ignore errors about missing force field parameters and treat them as warnings instead.</source>
        <translation>用法：struct2data #Car/Mdf_File -class #Class -frc FRC_FILE(#ForceFiled) --shift #Shift -ignore
 -- Car/Mdf 文件：Materials Studio 导出的 *.car 和 *.mdf 文件的基本名称（已指定 cvff 力场）。
 -- 数据文件：用于 LAMMPS 模拟的格式化数据文件。
 -- 类别：力场的类别（I：cvff/clayff；II：cffx/compass；O：opls-aa）。
 -- 力场：力场文件的名称（例如 cvff）。
 -- 平移：将整个体系（盒子和坐标）按一个向量平移。
 -- ignore：忽略缺少力场参数的错误，将其作为警告处理。</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>盒子</translation>
    </message>
    <message>
        <source>Masses</source>
        <translation>质量</translation>
    </message>
    <message>
        <source>Pair Coeffs</source>
        <translation>对势系数</translation>
    </message>
    <message>
        <source>Bond Coeffs</source>
        <translation>键系数</translation>
    </message>
    <message>
        <source>Angle Coeffs</source>
        <translation>角系数</translation>
    </message>
    <message>
        <source>Dihedral Coeffs</source>
        <translation>二面角系数</translation>
    </message>
    <message>
        <source>Improper Coeffs</source>
        <translation>非正常二面角系数</translation>
    </message>
    <message>
        <source>Atoms</source>
        <translation>原子</translation>
    </message>
    <message>
        <source>Bonds</source>
        <translation>键</translation>
    </message>
    <message>
        <source>Angles</source>
        <translation>角</translation>
    </message>
    <message>
        <source>Dihedrals</source>
        <translation>二面角</translation>
    </message>
    <message>
        <source>Impropers</source>
        <translation>非正常二面角</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Select the charge model of atomic types in ReaxFF simulation data files</source>
        <translation>选择 ReaxFF 模拟数据文件中原子类型的电荷模型</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Full</translation>
    </message>
    <message>
        <source>Charge</source>
        <translation>Charge</translation>
    </message>
    <message>
        <source>Atomic</source>
        <translation>Atomic</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>生成</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>主窗口</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>退出(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Elements Periodic Table</source>
        <translation>元素周期表(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Generate Data File</source>
        <translation>生成数据文件(&amp;G)</translation>
    </message>
    <message>
        <source>&amp;Extract ParamQeq File</source>
        <translation>提取 ParamQeq 文件(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Light</source>
        <translation>明亮(&amp;L)</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>明亮</translation>
    </message>
    <message>
        <source>&amp;Web Site</source>
        <translation>网站(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>关于(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>新建(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>打开(&amp;O)</translation>
    </message>
    <message>
        <source>Trajectory Visualization</source>
        <translation>轨迹可视化</translation>
    </message>
    <message>
        <source>&amp;Orange</source>
        <translation>橙色(&amp;O)</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Open After Export</source>
        <translation>导出后打开</translation>
    </message>
    <message>
        <source>&amp;Dark</source>
        <translation>暗色(&amp;D)</translation>
    </message>
    <message>
        <source>Dump Readable Results</source>
        <translation>保存可读结果</translation>
    </message>
    <message>
        <source>Enable 3D Coordinate Computation (No Trajectory)</source>
        <translation>启用三维坐标计算（无轨迹）</translation>
    </message>
    <message>
        <source>Enable Atom Valence Limit</source>
        <translation>启用原子价态限制</translation>
    </message>
    <message>
        <source>Top to Bottom</source>
        <translation>从上到下</translation>
    </message>
    <message>
        <source>Left to Right</source>
        <translation>从左到右</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>更新(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Documentation</source>
        <translation>文档(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>工具(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>窗口(&amp;W)</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>风格</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Computation</source>
        <translation>计算</translation>
    </message>
    <message>
        <source>ChemTrace</source>
        <translation>化学追踪</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>布局</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>工具栏</translation>
    </message>
</context>
<context>
    <name>WelcomeBackground</name>
    <message>
        <source>Welcome To Nivarel</source>
        <translation>欢迎使用 Nivarel</translation>
    </message>
    <message>
        <source>Welcome to Nivarel!</source>
        <translation>欢迎使用 Nivarel！</translation>
    </message>
</context>
<context>
    <name>StartProjectWidget</name>
    <message>
        <source>Welcome to Nivarel</source>
        <translation>欢迎使用 Nivarel</translation>
    </message>
    <message>
        <source>Create a new or open an existing project</source>
        <translation>新建项目或打开已有项目</translation>
    </message>
    <message>
        <source>Create New Project</source>
        <translation>新建项目</translation>
    </message>
    <message>
        <source>Open Existed Project</source>
        <translation>打开已有项目</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Recent Projects:</source>
        <translation>最近的项目：</translation>
    </message>
</context>
<context>
    <name>ChooseCreateProjectTypeWidget</name>
    <message>
        <source>Choose Project Type</source>
        <translation>选择项目类型</translation>
    </message>
    <message>
        <source>Species-Based</source>
        <translation>基于物种</translation>
    </message>
    <message>
        <source>Bonds-Based</source>
        <translation>基于键</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>gui::internal::WelcomeBackground</name>
    <message>
        <source>Welcome to %1</source>
        <translation>欢迎使用 %1</translation>
    </message>
</context>
<context>
    <name>gui::internal::StartupSplashWidget</name>
    <message>
        <source>Starting application...</source>
        <translation>正在启动应用程序...</translation>
    </message>
    <message>
        <source>Loading core modules...</source>
        <translation>正在加载核心模块...</translation>
    </message>
    <message>
        <source>Preparing workspace...</source>
        <translation>正在准备工作区...</translation>
    </message>
    <message>
        <source>Finalizing startup...</source>
        <translation>正在完成启动...</translation>
    </message>
    <message>
        <source>%1  %2</source>
        <translation>%1  %2</translation>
    </message>
    <message>
        <source>A powerful tool to automatically analyze complex chemical reaction mechanisms from ReaxFF MD simulations.</source>
        <translation>一款从 ReaxFF 分子动力学模拟中自动分析复杂化学反应机理的强大工具。</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>版本 %1</translation>
    </message>
    <message>
        <source>Date %1</source>
        <translation>日期 %1</translation>
    </message>
    <message>
        <source>Build %1</source>
        <translation>构建 %1</translation>
    </message>
    <message>
        <source>Made by the Nivarel developers for the reactive MD community.</source>
        <translation>由 Nivarel 开发者为反应分子动力学社区打造。</translation>
    </message>
</context>
<context>
    <name>gui::internal::FileTreeWidget</name>
    <message>
        <source>Molecules</source>
        <translation>分子</translation>
    </message>
    <message>
        <source>Molecular Table</source>
        <translation>分子表</translation>
    </message>
    <message>
        <source>Total Molecular Counts</source>
        <translation>分子总数</translation>
    </message>
    <message>
        <source>Molecules Count vs Time</source>
        <translation>分子数随时间变化</translation>
    </message>
    <message>
        <source>Molecules Count Plot</source>
        <translation>分子数曲线</translation>
    </message>
    <message>
        <source>Mass</source>
        <translation>质量</translation>
    </message>
    <message>
        <source>Mass Distribution</source>
        <translation>质量分布</translation>
    </message>
    <message>
        <source>TG/DTG Curves</source>
        <translation>TG/DTG 曲线</translation>
    </message>
    <message>
        <source>Reactions</source>
        <translation>反应</translation>
    </message>
    <message>
        <source>Reaction Table</source>
        <translation>反应表</translation>
    </message>
    <message>
        <source>Total Reaction Counts</source>
        <translation>反应总数</translation>
    </message>
    <message>
        <source>Custom Reaction Statistics</source>
        <translation>自定义反应统计</translation>
    </message>
    <message>
        <source>Reactions Count vs Time</source>
        <translation>反应数随时间变化</translation>
    </message>
    <message>
        <source>Reactions Count Plot</source>
        <translation>反应数曲线</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>统计</translation>
    </message>
    <message>
        <source>Statistics Table</source>
        <translation>统计表</translation>
    </message>
    <message>
        <source>Bond Statistics</source>
        <translation>键统计</translation>
    </message>
    <message>
        <source>Fragment Statistics</source>
        <translation>碎片统计</translation>
    </message>
    <message>
        <source>Functional Groups Statistics</source>
        <translation>官能团统计</translation>
    </message>
    <message>
        <source>Visualization</source>
        <translation>可视化</translation>
    </message>
    <message>
        <source>Atom Trace</source>
        <translation>原子追踪</translation>
    </message>
    <message>
        <source>Molecule Trace</source>
        <translation>分子追踪</translation>
    </message>
    <message>
        <source>Trajectory View</source>
        <translation>轨迹视图</translation>
    </message>
</context>
<context>
    <name>gui::internal::InformationWidget</name>
    <message>
        <source>Item: </source>
        <translation>项目：</translation>
    </message>
    <message>
        <source>Atoms</source>
        <translation>原子</translation>
    </message>
    <message>
        <source>Timesteps</source>
        <translation>时间步</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
    <message>
        <source>PhaseCarbonNumber</source>
        <translation>相态碳数</translation>
    </message>
    <message>
        <source>CellBox</source>
        <translation>晶胞</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Symbol</source>
        <translation>符号</translation>
    </message>
    <message>
        <source>Mass</source>
        <translation>质量</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>数量</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>起始</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>终止</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>步长</translation>
    </message>
    <message>
        <source>Initial</source>
        <translation>初始</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>终止</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>间隔</translation>
    </message>
    <message>
        <source>Gas</source>
        <translation>气相</translation>
    </message>
    <message>
        <source>Liquid</source>
        <translation>液相</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>固相</translation>
    </message>
    <message>
        <source>Low(included)</source>
        <translation>下限（含）</translation>
    </message>
    <message>
        <source>High(excluded)</source>
        <translation>上限（不含）</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>下限</translation>
    </message>
    <message>
        <source>High</source>
        <translation>上限</translation>
    </message>
</context>
<context>
    <name>gui::internal::ProgressTableWidget</name>
    <message>
        <source>Task</source>
        <translation>任务</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>进度</translation>
    </message>
    <message>
        <source>Start-Time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>Stop-Time</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Elapsed-Time</source>
        <translation>耗时</translation>
    </message>
    <message>
        <source>Unsupported Project</source>
        <translation>不支持的项目</translation>
    </message>
    <message>
        <source>Unsupported project type %1</source>
        <translation>不支持的项目类型 %1</translation>
    </message>
    <message>
        <source>In-Statistic</source>
        <translation>统计中</translation>
    </message>
    <message>
        <source>In-postprocessing</source>
        <translation>后处理中</translation>
    </message>
    <message>
        <source>In-Detection</source>
        <translation>检测中</translation>
    </message>
    <message>
        <source>In-Reaction</source>
        <translation>反应分析中</translation>
    </message>
    <message>
        <source>In-Opening</source>
        <translation>打开中</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>处理中</translation>
    </message>
    <message>
        <source>In-Finished</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>Successfully</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>postprocessing</source>
        <translation>后处理</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>失败：%1</translation>
    </message>
</context>
<context>
    <name>gui::internal::ProgressBarWidget</name>
    <message>
        <source>Congratulation</source>
        <translation>恭喜</translation>
    </message>
    <message>
        <source>%1 %2%</source>
        <translation>%1 %2%</translation>
    </message>
</context>
<context>
    <name>gui::internal::StartProjectPanel</name>
    <message>
        <source>Select Existing Project</source>
        <translation>选择已有项目</translation>
    </message>
    <message>
        <source>Nivarel Files(*.nvk)</source>
        <translation>Nivarel 文件(*.nvk)</translation>
    </message>
</context>
<context>
    <name>gui::internal::MainWindow</name>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>Project Running</source>
        <translation>项目运行中</translation>
    </message>
    <message>
        <source>%1 is not possible while the project is being processed, saved or opened. Please wait until it has finished.</source>
        <translation>项目正在处理、保存或打开，暂时无法%1，请等待其完成。</translation>
    </message>
    <message>
        <source>Recent Projects</source>
        <translation>最近的项目</translation>
    </message>
    <message>
        <source>Switching the language</source>
        <translation>切换语言</translation>
    </message>
    <message>
        <source>Not implemented: %1:%2 %3</source>
        <translation>尚未实现：%1:%2 %3</translation>
    </message>
    <message>
        <source>%1 - About</source>
        <translation>%1 - 关于</translation>
    </message>
    <message>
        <source>Creating a project</source>
        <translation>新建项目</translation>
    </message>
    <message>
        <source>starting</source>
        <translation>启动中</translation>
    </message>
    <message>
        <source>Starting a run</source>
        <translation>开始运行</translation>
    </message>
    <message>
        <source>running</source>
        <translation>运行中</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>postprocessing</source>
        <translation>后处理中</translation>
    </message>
    <message>
        <source>Congratulation</source>
        <translation>恭喜</translation>
    </message>
    <message>
        <source>Process Succeeded!
Post-processing continues, you can enjoy me for now!</source>
        <translation>处理成功！
后处理仍在继续，您现在可以开始使用了！</translation>
    </message>
    <message>
        <source>finished</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>Exiting</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Opening a project</source>
        <translation>打开项目</translation>
    </message>
    <message>
        <source>Open Project Failed</source>
        <translation>打开项目失败</translation>
    </message>
    <message>
        <source>opening</source>
        <translation>打开中</translation>
    </message>
    <message>
        <source>Opening Project</source>
        <translation>正在打开项目</translation>
    </message>
    <message>
        <source>ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>Cancelling the opening of %1...</source>
        <translation>正在取消打开 %1...</translation>
    </message>
    <message>
        <source>Closing the project</source>
        <translation>关闭项目</translation>
    </message>
    <message>
        <source>Open Project...</source>
        <translation>打开项目...</translation>
    </message>
    <message>
        <source>(No Recent Projects)</source>
        <translation>（没有最近的项目）</translation>
    </message>
    <message>
        <source>Select Existed Project</source>
        <translation>选择已有项目</translation>
    </message>
    <message>
        <source>Nivarel Files(*.nvk)</source>
        <translation>Nivarel 文件(*.nvk)</translation>
    </message>
    <message>
        <source>Closing the window</source>
        <translation>关闭窗口</translation>
    </message>
</context>
<context>
    <name>gui::internal::UpdateCheck</name>
    <message>
        <source>%1 - Update</source>
        <translation>%1 - 更新</translation>
    </message>
    <message>
        <source>%1 - Downloading</source>
        <translation>%1 - 正在下载</translation>
    </message>
    <message>
        <source>Downloading %1 version</source>
        <translation>正在下载 %1 版本</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>安装</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Download Success</source>
        <translation>下载成功</translation>
    </message>
    <message>
        <source>%1 Error</source>
        <translation>%1 错误</translation>
    </message>
    <message>
        <source>Update version %1 failed: %2</source>
        <translation>更新版本 %1 失败：%2</translation>
    </message>
</context>
<context>
    <name>gui::internal::Updater</name>
    <message>
        <source>Failed to connect %1</source>
        <translation>无法连接 %1</translation>
    </message>
    <message>
        <source>Failed to request latest version</source>
        <translation>请求最新版本失败</translation>
    </message>
    <message>
        <source>Request latest version failed: %1</source>
        <translation>请求最新版本失败：%1</translation>
    </message>
    <message>
        <source>Download %1 failed</source>
        <translation>下载 %1 失败</translation>
    </message>
    <message>
        <source>Install Available</source>
        <translation>可以安装</translation>
    </message>
    <message>
        <source>Do you want to close the application and install the update now?</source>
        <translation>是否现在关闭程序并安装更新？</translation>
    </message>
    <message>
        <source>Installer Saved</source>
        <translation>安装程序已保存</translation>
    </message>
    <message>
        <source>The installer of version %1 was saved to %2. The application does not start it on this system: install it by hand.</source>
        <translation>版本 %1 的安装程序已保存到 %2。本程序不会在此系统上启动它：请手动安装。</translation>
    </message>
    <message>
        <source>The installer was saved at %1 but cannot be verified or started on this system.</source>
        <translation>安装程序已保存到 %1，但无法在此系统上验证或启动。</translation>
    </message>
    <message>
        <source>Updater Request Failed</source>
        <translation>更新请求失败</translation>
    </message>
    <message>
        <source>Download Failed</source>
        <translation>下载失败</translation>
    </message>
</context>
<context>
    <name>gui::internal::Downloader</name>
    <message>
        <source>Refused to download %1: only HTTPS addresses are used</source>
        <translation>拒绝下载 %1：只使用 HTTPS 地址</translation>
    </message>
    <message>
        <source>The installer is larger than %1 MiB</source>
        <translation>安装包大于 %1 MiB</translation>
    </message>
    <message>
        <source>Failed to save installer to %1</source>
        <translation>无法将安装包保存到 %1</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>操作已取消</translation>
    </message>
</context>
<context>
    <name>CreateSpeciesBasedProject</name>
    <message>
        <source>Create Species-Based New Project</source>
        <translation>新建基于物种的项目</translation>
    </message>
    <message>
        <source>Species File</source>
        <translation>物种文件</translation>
    </message>
    <message>
        <source>fix ID group-ID reaxff/species Nevery Nrepeat Nfreq filename keyword value … (fix 1 all reaxff/species 10 10 100 species.out)</source>
        <translation>fix ID group-ID reaxff/species Nevery Nrepeat Nfreq filename keyword value … (fix 1 all reaxff/species 10 10 100 species.out)</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Project Path</source>
        <translation>项目路径</translation>
    </message>
    <message>
        <source>Atomic Symbol</source>
        <translation>元素符号</translation>
    </message>
    <message>
        <source>C H</source>
        <translation>C H</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Cpu Cores</source>
        <translation>CPU 核数</translation>
    </message>
    <message>
        <source>Optional Settings</source>
        <translation>可选设置</translation>
    </message>
    <message>
        <source>Mass</source>
        <translation>质量</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Timesteps</source>
        <translation>时间步</translation>
    </message>
    <message>
        <source>Temperature(K)</source>
        <translation>温度(K)</translation>
    </message>
    <message>
        <source>Initial</source>
        <translation>初始</translation>
    </message>
    <message>
        <source>Final</source>
        <translation>终止</translation>
    </message>
    <message>
        <source>PhaseCarbonAtomNumber</source>
        <translation>相态碳原子数</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt; Gas &amp;lt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt; 气相 &amp;lt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&amp;lt;= Liquid &amp;lt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&amp;lt;= 液相 &amp;lt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&amp;lt;= Solid &lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&amp;lt;= 固相 &lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Default 5</source>
        <translation>默认 5</translation>
    </message>
    <message>
        <source>Default 41</source>
        <translation>默认 41</translation>
    </message>
</context>
<context>
    <name>gui::internal::CreateSpeciesBasedProjectPanel</name>
    <message>
        <source>Select Species File</source>
        <translation>选择物种文件</translation>
    </message>
    <message>
        <source>Invalid Project Path</source>
        <translation>无效的项目路径</translation>
    </message>
    <message>
        <source>Project path %1 would overwrite the species file, please choose another path</source>
        <translation>项目路径 %1 会覆盖物种文件，请选择其他路径</translation>
    </message>
    <message>
        <source>Not A Number</source>
        <translation>不是数字</translation>
    </message>
    <message>
        <source>A mass must be a number above 0; %1 keeps %2</source>
        <translation>质量必须是大于 0 的数；%1 保留 %2</translation>
    </message>
</context>
<context>
    <name>gui::internal::ProjectSetupPanel</name>
    <message>
        <source>Invalid Atom</source>
        <translation>无效的原子</translation>
    </message>
    <message>
        <source>Atom symbol %1 is invalid, please check it!</source>
        <translation>原子符号 %1 无效，请检查！</translation>
    </message>
    <message>
        <source>InitialTemperature</source>
        <translation>初始温度</translation>
    </message>
    <message>
        <source>TerminalTemperature</source>
        <translation>终止温度</translation>
    </message>
    <message>
        <source>LiquidStart</source>
        <translation>液相起始</translation>
    </message>
    <message>
        <source>SolidStart</source>
        <translation>固相起始</translation>
    </message>
    <message>
        <source>StartTimestep</source>
        <translation>起始时间步</translation>
    </message>
    <message>
        <source>EndTimestep</source>
        <translation>终止时间步</translation>
    </message>
    <message>
        <source>IntervalTimestep</source>
        <translation>时间步间隔</translation>
    </message>
    <message>
        <source>Not A Number</source>
        <translation>不是数字</translation>
    </message>
    <message>
        <source>%1 value %2 is not a number</source>
        <translation>%1 的值 %2 不是数字</translation>
    </message>
    <message>
        <source>Reinitialize?</source>
        <translation>重新初始化？</translation>
    </message>
    <message>
        <source>Already initialized options, reinitialize or not?</source>
        <translation>选项已初始化，是否重新初始化？</translation>
    </message>
    <message>
        <source>Initialization</source>
        <translation>初始化</translation>
    </message>
    <message>
        <source>Initializing project, please wait...</source>
        <translation>正在初始化项目，请稍候...</translation>
    </message>
    <message>
        <source>No valid timesteps found after filtering (filter criteria: %1)</source>
        <translation>筛选后没有有效的时间步（筛选条件：%1）</translation>
    </message>
    <message>
        <source>Timestep Filter Error</source>
        <translation>时间步筛选错误</translation>
    </message>
    <message>
        <source>Failed to filter timesteps with the specified range (%1)</source>
        <translation>无法按指定范围筛选时间步 (%1)</translation>
    </message>
    <message>
        <source>The project initialization failed: %1</source>
        <translation>项目初始化失败：%1</translation>
    </message>
</context>
<context>
    <name>ElementsPeriodicTable</name>
    <message>
        <source>Periodic Elements Table</source>
        <translation>元素周期表</translation>
    </message>
    <message>
        <source>Current Element</source>
        <translation>当前元素</translation>
    </message>
    <message>
        <source>Alkalis Metals</source>
        <translation>碱金属</translation>
    </message>
    <message>
        <source>Alkaline Earth Metals</source>
        <translation>碱土金属</translation>
    </message>
    <message>
        <source>Transition Metals</source>
        <translation>过渡金属</translation>
    </message>
    <message>
        <source>Main group</source>
        <translation>主族金属</translation>
    </message>
    <message>
        <source>Metalloids</source>
        <translation>类金属</translation>
    </message>
    <message>
        <source>Non-metals</source>
        <translation>非金属</translation>
    </message>
    <message>
        <source>Halogens</source>
        <translation>卤素</translation>
    </message>
    <message>
        <source>Noble Gases</source>
        <translation>稀有气体</translation>
    </message>
</context>
<context>
    <name>gui::internal::ElementsPeriodicTablePanel</name>
    <message>
        <source>Invalid Selection</source>
        <translation>无效的选择</translation>
    </message>
    <message>
        <source>Cannot add element groups, please select a specific element</source>
        <translation>不能添加元素系列，请选择一个具体元素</translation>
    </message>
</context>
<context>
    <name>SetupAtomsDetails</name>
    <message>
        <source>Atom Details</source>
        <translation>原子详情</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Symbol</source>
        <translation>符号</translation>
    </message>
    <message>
        <source>Mass</source>
        <translation>质量</translation>
    </message>
    <message>
        <source>AtomValenceLimit</source>
        <translation>原子价态上限</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>上移</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>下移</translation>
    </message>
</context>
<context>
    <name>gui::internal::SetupAtomsDetailsPanel</name>
    <message>
        <source>Disabled. Chemical reference: %1.</source>
        <translation>已禁用。化学参考值：%1。</translation>
    </message>
    <message>
        <source>Enabled. Chemical reference: %1.</source>
        <translation>已启用。化学参考值：%1。</translation>
    </message>
    <message>
        <source>Setup Atom Failed</source>
        <translation>设置原子失败</translation>
    </message>
    <message>
        <source>Set atom %1 type to %2 failed</source>
        <translation>将原子 %1 的类型设为 %2 失败</translation>
    </message>
    <message>
        <source>Duplicated Atom Type</source>
        <translation>原子类型重复</translation>
    </message>
    <message>
        <source>Atom type must be unique, but type %1 appears multiple times</source>
        <translation>原子类型必须唯一，但类型 %1 出现了多次</translation>
    </message>
    <message>
        <source>Invalid Atom Symbol</source>
        <translation>无效的原子符号</translation>
    </message>
    <message>
        <source>Atom symbol %1 is invalid, please check it!</source>
        <translation>原子符号 %1 无效，请检查！</translation>
    </message>
    <message>
        <source>Setup Atom Mass Failed</source>
        <translation>设置原子质量失败</translation>
    </message>
    <message>
        <source>Set atom %1 mass to %2 failed</source>
        <translation>将原子 %1 的质量设为 %2 失败</translation>
    </message>
    <message>
        <source>Set Atom Bond-Limited Failed</source>
        <translation>设置原子成键上限失败</translation>
    </message>
    <message>
        <source>Set atom %1 valence to %2 failed</source>
        <translation>将原子 %1 的价态设为 %2 失败</translation>
    </message>
    <message>
        <source>Row %1 (type %2) has the symbol %3, which is no element: enter an element symbol or delete the row</source>
        <translation>第 %1 行（类型 %2）的符号 %3 不是元素：请输入元素符号或删除该行</translation>
    </message>
    <message>
        <source>Repeated Atom Types</source>
        <translation>原子类型重复</translation>
    </message>
</context>
<context>
    <name>CreateBondsBasedProject</name>
    <message>
        <source>Create Bonds-Based New Project</source>
        <translation>新建基于键的项目</translation>
    </message>
    <message>
        <source>Bonds File</source>
        <translation>键文件</translation>
    </message>
    <message>
        <source>Trajectory File</source>
        <translation>轨迹文件</translation>
    </message>
    <message>
        <source>Image Flag File</source>
        <translation>镜像标记文件</translation>
    </message>
    <message>
        <source>fix ID group-ID reaxff/bonds Nevery filename (fix 1 all reaxff/bonds 100 bonds.reaxff)</source>
        <translation>fix ID group-ID reaxff/bonds Nevery filename (fix 1 all reaxff/bonds 100 bonds.reaxff)</translation>
    </message>
    <message>
        <source>dump ID group-ID style N file attribute1 attribute2 </source>
        <translation>dump ID group-ID style N file attribute1 attribute2 </translation>
    </message>
    <message>
        <source>Nivarel transfer data image.flag file</source>
        <translation>Nivarel 转换数据的 image.flag 文件</translation>
    </message>
    <message>
        <source>Project Path</source>
        <translation>项目路径</translation>
    </message>
    <message>
        <source>Atomic Symbol</source>
        <translation>元素符号</translation>
    </message>
    <message>
        <source>C H</source>
        <translation>C H</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>详情</translation>
    </message>
    <message>
        <source>Cpu Cores</source>
        <translation>CPU 核数</translation>
    </message>
    <message>
        <source>Optional Settings</source>
        <translation>可选设置</translation>
    </message>
    <message>
        <source>Timesteps</source>
        <translation>时间步</translation>
    </message>
    <message>
        <source>Temperature(K)</source>
        <translation>温度(K)</translation>
    </message>
    <message>
        <source>Initial</source>
        <translation>初始</translation>
    </message>
    <message>
        <source>Final</source>
        <translation>终止</translation>
    </message>
    <message>
        <source>PhaseCarbonAtomNumber</source>
        <translation>相态碳原子数</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt; Gas &amp;lt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt; 气相 &amp;lt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Default 5</source>
        <translation>默认 5</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&amp;lt;= Liquid &amp;lt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&amp;lt;= 液相 &amp;lt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Default 41</source>
        <translation>默认 41</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&amp;lt;= Solid &lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&amp;lt;= 固相 &lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>gui::internal::CreateBondsBasedProjectPanel</name>
    <message>
        <source>The engine initialises species-based projects only; a bonds-based project cannot be created. Create a species-based project from the species file of the run.</source>
        <translation>引擎只能初始化基于物种的项目，无法创建基于键的项目。请用该模拟的物种文件创建基于物种的项目。</translation>
    </message>
    <message>
        <source>Invalid Project Path</source>
        <translation>无效的项目路径</translation>
    </message>
    <message>
        <source>Project path %1 would overwrite an input file, please choose another path</source>
        <translation>项目路径 %1 会覆盖输入文件，请选择其他路径</translation>
    </message>
</context>
</TS>
