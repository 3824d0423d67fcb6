import { DISABLED, ENABLED, HIDDEN, VISIBLE, error, ok } from "./support/expectations.js";
import { pageTest } from "./support/page-test.js";
import { OTHER_STICK, STICK, SYSTEM_DISK, THREE_OPTIONS, deletedFiles, scanFinished } from "./support/records.js";
import { heldAnswer, refusal } from "./support/scripted-backend.js";

const FORMATTED = { name: "NEW", mountPoint: "E:\\" };

async function confirmAndFormat(app) {
  await app.tab.check("#formatConfirm");
  await app.click("#formatGo");
}

pageTest("the dialog is filled from the disk and from what the native side offers", {}, async (app) => {
  const onlyReason = (reason) => ({ "#formatIntro": reason, "#formatFields, #formatGo": HIDDEN });
  const cases = [
    [STICK, refusal("Disk E:\\ is no longer available."), onlyReason("Disk E:\\ is no longer available.")],
    [STICK, { options: [], reason: null }, onlyReason("This disk cannot be formatted.")],
    [
      STICK,
      { ...THREE_OPTIONS, notice: "Mind this." },
      {
        "#formatIntro": /^Formatting "Stick" \(100.00 GB\) creates a new, empty file system\./,
        "#formatFields .hint": ["For old devices. Mind this.", "Up to 11 characters, stored in capitals."],
        "#formatName": { value: "STICK" },
        "#formatConfirmText": 'I understand that all files on "Stick" will be erased.',
        "#formatGo": DISABLED,
      },
    ],
    [
      { ...SYSTEM_DISK, fileSystem: "fuseblk" },
      THREE_OPTIONS,
      { "#formatFs": { value: "exfat" }, "#formatName": { value: "" } },
    ],
    [
      STICK,
      { ...THREE_OPTIONS, wholeDisk: true, deviceName: "Card", otherVolumes: ["A", "B"] },
      {
        "#formatIntro": /^Formatting erases the whole disk "Card" that holds "Stick" .* also erases: "A", "B"\.$/,
        "#formatConfirmText": /"Stick" and the other volumes on this disk will/,
      },
    ],
  ];
  for (const [disk, options, expectations] of cases) {
    await app.load({ list_disks: [disk], format_options: options });
    await app.click("#formatBtn");
    await app.sees(expectations);
  }
});

pageTest("the name follows the rules of the chosen file system", {}, async (app) => {
  await app.click("#formatBtn");
  await app.click("#formatName");
  await app.press("Home");
  await app.tab.keyboard.type("my ß ");
  await app.sees({ "#formatName": { value: "MY SS STICK" } });

  await app.tab.selectOption("#formatFs", "ntfs");
  await app.sees({ "#formatName": { value: "MY SS STICK", maxLength: 32 }, "#formatNameNote": "Up to 32 characters." });
  await app.tab.fill("#formatName", "holiday 26😀 and more");
  await app.tab.selectOption("#formatFs", "fat32");
  await app.sees({ "#formatName": { value: "HOLIDAY 26" } });
});

pageTest("a formatting holds its dialog open, and a failed one can be tried again", {}, async (app) => {
  const formatting = heldAnswer();
  app.answers.format_disk = formatting;
  await app.click("#formatBtn");
  await confirmAndFormat(app);
  for (let i = 0; i < 4; i++) await app.press("Escape");
  await app.tab.dblclick("#formatConfirm");
  await app.sees({
    "#formatGo": { text: "Formatting…", disabled: true },
    "#formatCancel": DISABLED,
    "#startBtn": DISABLED,
  });

  formatting.give(refusal("No rights."));
  await app.sees({ "#formatError": error("No rights."), "#formatGo": { text: "Format", disabled: false } });
  await app.press("Escape");
  await app.click("#formatBtn");
  await app.sees({ "#formatError": "", "#formatConfirm": { checked: false }, "#formatGo": DISABLED });
});

pageTest("after a formatting the page forgets the old content and follows the disk", {}, async (app) => {
  await app.search(deletedFiles(1));
  await app.click("#recClose");
  await app.startReading("#fullScanBtn");
  await app.emit("scan-finished", scanFinished());
  app.answers.format_disk = () => {
    app.answers.list_disks = [SYSTEM_DISK, STICK, { ...STICK, name: "NEW", mountPoint: "G:\\" }];
    return { name: "NEW", mountPoint: "G:\\" };
  };
  await app.click("#formatBtn");
  await confirmAndFormat(app);
  await app.sees({
    "#message": ok(/^"NEW" is formatted as FAT32\. The old files/),
    "#diskTitle": "NEW (G:\\)",
    "#formatDialog": HIDDEN,
    "#startBtn": ENABLED,
  });
  await app.chooseDisk("Stick");
  await app.sees({ "#foundBox, #scanResult": HIDDEN });
});

pageTest("a formatting is reported even when no new disk list comes", {}, async (app) => {
  app.answers.format_disk = () => {
    app.answers.list_disks = refusal("No list.");
    return FORMATTED;
  };
  await app.click("#formatBtn");
  await confirmAndFormat(app);
  await app.sees({ "#message": ok(/^"NEW" is formatted/) });
});

pageTest(
  "the disk that the dialog names is formatted, not the one chosen by then",
  { format_disk: FORMATTED },
  async (app) => {
    const slowOptions = heldAnswer();
    app.answers.format_options = slowOptions;
    await app.click("#formatBtn");
    await app.chooseDisk(SYSTEM_DISK.name);
    slowOptions.give(THREE_OPTIONS);
    await app.sees({ "#formatConfirmText": /"Stick"/ });
    await confirmAndFormat(app);
    await app.called("format_disk", [{ mount: "E:\\", fs: "fat32", name: "STICK" }]);
  },
);

pageTest("nothing is formatted when the named disk is gone or another has taken its place", {}, async (app) => {
  for (const disks of [[OTHER_STICK], [{ ...STICK, name: "Backup" }], [{ ...STICK, totalBytes: 8e9 }]]) {
    await app.load({ list_disks: [STICK, OTHER_STICK] });
    const slowList = heldAnswer();
    app.answers.list_disks = slowList;
    await app.click("#refreshBtn");
    await app.click("#formatBtn");
    await app.sees({ "#formatDialog": VISIBLE });
    slowList.give(disks);
    await confirmAndFormat(app);
    await app.sees({ "#formatError": "Disk E:\\ is no longer available." });
  }
  await app.called("format_disk", []);
});
