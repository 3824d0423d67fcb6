// The machine that the demo pretends to be: a startup SSD and a USB stick.

export const STARTUP_MOUNT = "/";
export const SAMPLE_FOLDER = "/Users/demo/Desktop";

function space(blockSize, totalBlocks, freeBlocks) {
  const freeBytes = freeBlocks * blockSize;
  return {
    totalBytes: totalBlocks * blockSize,
    availableBytes: freeBytes,
    freeBytes,
    blockSize,
    totalBlocks,
    freeBlocks,
  };
}

/** New records at each call, because a formatting changes them. */
export function sampleDisks() {
  return [
    {
      name: "Macintosh HD",
      mountPoint: STARTUP_MOUNT,
      fileSystem: "apfs",
      kind: "SSD",
      removable: false,
      readOnly: false,
      ...space(4096, 120_699_413, 41_943_040),
      deepScan: false,
    },
    {
      name: "USB STICK",
      mountPoint: "/Volumes/USB STICK",
      fileSystem: "msdos",
      kind: "Unknown",
      removable: true,
      readOnly: false,
      ...space(16_384, 1_947_936, 1_769_472),
      deepScan: true,
    },
  ];
}

export const SYSTEM_FOLDERS = [
  { name: ".Spotlight-V100", kind: "spotlight", label: "Spotlight index", bytes: 909_312, files: 41 },
  { name: ".fseventsd", kind: "fsevents", label: "File-event log", bytes: 8192, files: 2 },
  { name: "$RECYCLE.BIN", kind: "trash", label: "Recycle Bin (Windows)", bytes: 2_400_000, files: 3 },
];

export const FORMAT_OPTIONS = {
  wholeDisk: true,
  deviceName: "SanDisk Ultra",
  otherVolumes: [],
  options: [
    {
      id: "exfat",
      label: "exFAT",
      note: "Works on Mac, Windows and Linux; files larger than 4 GB. Best choice for USB sticks and external disks.",
      maxName: 15,
      uppercase: false,
    },
    {
      id: "fat32",
      label: "FAT32 (MS-DOS)",
      note: "Works almost everywhere, also in cars, TVs and cameras. Files up to 4 GB.",
      maxName: 11,
      uppercase: true,
    },
    {
      id: "apfs",
      label: "APFS",
      note: "Mac only (macOS 10.13 and later). Best for SSDs used with a Mac.",
      maxName: 63,
      uppercase: false,
    },
  ],
};

/** What every scan finds, however much of the disk it has read. */
export const SCAN_FINDINGS = {
  fileSystem: "FAT32",
  clusterSize: 16_384,
  freeClusters: 1_769_472,
  emptyClusters: 0,
  dataClusters: 1,
  estimatedDataBytes: 6_400_000_000,
  textBytes: 1_200_000,
  fileStarts: { "Photo (JPEG)": 412, "Video (MP4/MOV)": 18, "PDF document": 7 },
  elapsedSecs: 3,
};

/** A preview: hills and a sun against a sky of the given colour. */
function landscape(sky) {
  const svg =
    '<svg xmlns="http://www.w3.org/2000/svg" width="44" height="44">' +
    `<rect width="44" height="44" fill="${sky}"/>` +
    '<circle cx="30" cy="14" r="6" fill="#fff8"/>' +
    '<path d="M0 44 L16 22 L28 34 L36 26 L44 36 V44Z" fill="#0005"/></svg>';
  return `data:image/svg+xml;base64,${btoa(svg)}`;
}

/** Between them they show every chance, both ways of being found, a lost first letter, previews and tiles. */
export const DELETED_FILES = [
  ["Holiday photo 2026.jpg", "/Photos", 3_412_000, "Photo (JPEG)", "2026-08-14 16:02", "name", "good", "#4a90c2"],
  ["IMG_0412.HEIC", "/DCIM/100APPLE", 2_104_000, "Photo (HEIC)", "2026-09-02 10:41", "name", "good"],
  ["_eport.pdf", "/", 288_000, "PDF document", "2026-11-30 14:22", "name", "partial"],
  ["Contract.docx", "/Work", 54_000, "Text document", "2026-10-01 09:12", "name", "good"],
  ["Recovered 0001.jpg", "", 1_820_000, "Photo (JPEG)", null, "content", "good", "#c2774a"],
  ["Recovered 0002.mp4", "", 48_200_000, "Video (MP4)", null, "content", "good"],
  ["budget.xlsx", "/Work", 31_000, "Spreadsheet", "2026-06-11 13:05", "name", "poor"],
].map(([name, folder, size, kind, modified, foundBy, chance, sky], index) => {
  return { id: index + 1, name, folder, size, kind, modified, foundBy, chance, preview: sky ? landscape(sky) : null };
});
