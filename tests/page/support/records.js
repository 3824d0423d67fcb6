// Records as the native side sends them. Each function takes the members in which a test's record differs.

export const GB = 1e9;

export const STICK = {
  name: "Stick",
  mountPoint: "E:\\",
  fileSystem: "FAT32",
  kind: "Unknown",
  removable: true,
  readOnly: false,
  totalBytes: 100 * GB,
  availableBytes: 40 * GB,
  freeBytes: 40 * GB,
  blockSize: 4000,
  totalBlocks: 25_000_000,
  freeBlocks: 10_000_000,
  deepScan: true,
};
export const OTHER_STICK = { ...STICK, name: "Backup", mountPoint: "F:\\" };
export const SYSTEM_DISK = {
  ...STICK,
  name: "C:\\",
  mountPoint: "C:\\",
  fileSystem: "NTFS",
  kind: "SSD",
  removable: false,
  deepScan: false,
};

export const THREE_OPTIONS = {
  options: [
    { id: "exfat", label: "exFAT", note: "For large files.", maxName: 15, uppercase: false },
    { id: "fat32", label: "FAT32", note: "For old devices.", maxName: 11, uppercase: true },
    { id: "ntfs", label: "NTFS", note: "For Windows.", maxName: 32, uppercase: false },
  ],
  reason: null,
  wholeDisk: false,
  deviceName: null,
  otherVolumes: [],
  notice: null,
};

export const cleanProgress = (members) => ({
  pass: 1,
  passes: 1,
  phase: "writing",
  passWritten: 10 * GB,
  passTarget: 40 * GB,
  percent: 25,
  remainingSecs: null,
  ...members,
});

export const cleanResult = (members) => ({
  method: "fast",
  passesCompleted: 1,
  cleanedBytes: 40 * GB,
  cancelled: false,
  elapsedSecs: 75,
  leftBytes: 0,
  namesRemoved: null,
  namesError: null,
  foldersRemoved: [],
  foldersFailed: [],
  ...members,
});

export const scanFinished = (members, mount = STICK.mountPoint) => ({
  mount,
  result: {
    fileSystem: "FAT32",
    freeBytes: 40 * GB,
    scannedBytes: 40 * GB,
    fullScan: true,
    dataClusters: 5,
    estimatedDataBytes: 10 * GB,
    fileStarts: {},
    textBytes: 0,
    cancelled: false,
    ...members,
  },
});

export const deletedFile = (id, members) => ({
  id,
  name: `file ${id}.txt`,
  folder: "/Work",
  size: 1000,
  kind: "Text document",
  modified: "2026-01-02 03:04",
  foundBy: "name",
  chance: "good",
  preview: null,
  ...members,
});

/** `count` files, numbered from 1; `membersOf(id)` tells how each differs. */
export const deletedFiles = (count, membersOf = () => ({})) =>
  Array.from({ length: count }, (_, index) => deletedFile(index + 1, membersOf(index + 1)));

export const findFinished = (files, members) => ({
  mount: STICK.mountPoint,
  fileSystem: "FAT32",
  files,
  freeBytes: 40 * GB,
  cancelled: false,
  truncated: false,
  ...members,
});

export const recoverResult = (members) => ({
  recovered: 1,
  recoveredBytes: 1000,
  failed: [],
  cancelled: false,
  folder: "C:\\Saved\\Recovered",
  ...members,
});
