import { ModalFrame } from './ModalFrame';

interface ResetDayDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onConfirm: () => void;
}

// The backdrop and Escape are deliberately inert: emptying the day needs an explicit answer.
export function ResetDayDialog({ isOpen, onClose, onConfirm }: ResetDayDialogProps) {
  if (!isOpen) return null;

  const confirm = () => {
    onConfirm();
    onClose();
  };

  return (
    <ModalFrame
      title="Reset Day"
      onClose={onClose}
      closesOnEscape={false}
      description={
        <>
          <p>Are you sure you want to reset all meals for today?</p>
          <p>This will remove all food entries from all meals. The food database will not be affected.</p>
          <p>The day is saved to History first.</p>
        </>
      }
    >
      <div className="form-actions">
        <button type="button" onClick={onClose}>
          Cancel
        </button>
        <button type="button" onClick={confirm} style={{ backgroundColor: '#e74c3c', color: 'white' }}>
          Reset Day
        </button>
      </div>
    </ModalFrame>
  );
}
